// The icon button and the title drag handle: click or drag by the 4-point rule, every moveOrigin
// and finishMove, a lost press, and the texts in the current language with names kept plain.
#include "Vantrel/launcher/panels/DragTracker.h"
#include "Vantrel/launcher/panels/LauncherIconButton.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "Vantrel/launcher/panels/TitleDragView.h"
#include "Vantrel/launcher/tests/LauncherTestDesktop.h"
#include "Vantrel/ui/BrandIcon.h"

#include <QPainter>
#include <QTextDocument>

#include <vector>

namespace vantrel {
namespace {

using test::qtPoint;
using test::sendMouse;

// The tracker gets the press point and the panel origin at that moment. A drag starts once the
// pointer is 4 points or more in a straight line from the press, and it stays a drag from then on,
// wherever the pointer goes next.
TEST(DragTrackerTest, ClickOrDragByDistanceFromTheStart)
{
    struct Row {
        const char *name;
        std::vector<Point> points; // every dragged event, then the release
        bool drag;
    };
    // The diagonal row is off by 2.4 and 3.2, and the square root of 5.76 + 10.24 is exactly 4. In
    // the jitter row two neighbouring points lie over 5 apart, yet none is 4 from the press, so
    // path length must not count.
    const std::vector<Row> rows{
        {"no movement", {{100, 100}}, false},
        {"3.9 points", {{103.9, 100}}, false},
        {"4.0 points", {{104, 100}}, true},
        {"4.0 points diagonally", {{102.4, 96.8}}, true},
        {"jitter below 4", {{102, 101}, {98, 97.5}, {101.5, 102.5}}, false},
        {"out and back to the start", {{110, 100}, {100, 100}}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DragTracker tracker({100, 100}, {500, 80});
        for (const Point &p : row.points)
            tracker.track(p);
        EXPECT_EQ(tracker.isDragging(), row.drag);
        const Point last = row.points.back();
        // The origin follows the last point even below the threshold: 3.9 points to the right
        // gives 503.9 although this is still a click. Callers have to ask isDragging() before they
        // use it.
        EXPECT_EQ(tracker.origin(), (Point{500 + (last.x - 100), 80 + (last.y - 100)}));
    }
}

class IconButtonTest : public test::LauncherTestDesktop {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the panel and the button are built from its
        // desktop and settings.
        LauncherTestDesktop::SetUp();
        panel = std::make_unique<LauncherPanel>(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
        button = &LauncherPanelKinds::collapse(*panel, screen(0), *settings, desktop.displays());
        // Only what the button reports counts here, not where the panel goes.
        QObject::disconnect(button, &LauncherIconButton::dragMoved, nullptr, nullptr);
        // With both connections gone the panel stays put during a gesture, so offsets from the
        // fixed press point keep their meaning. The activated signal keeps its existing receivers.
        QObject::disconnect(button, &LauncherIconButton::dragFinished, nullptr, nullptr);
        QObject::connect(button, &LauncherIconButton::activated, [this] { ++activations; });
        QObject::connect(button, &LauncherIconButton::dragMoved, [this](Point p) { origins.push_back(p); });
        QObject::connect(button, &LauncherIconButton::dragFinished, [this] { ++finishes; });
        panel->show();
        start = panel->frame().origin();
        // A desktop position 30 points right of and above the panel's lower left corner, which is
        // close to the middle of the 64 point button.
        press = qtPoint({start.x + 30, start.y + 30});
    }

    // Presses at `press`, moves through the offsets (Qt coordinates, y down), releases at the last.
    void gesture(const std::vector<QPointF> &offsets)
    {
        // Needs at least one offset, since the last one is read for the release. A single offset
        // therefore means press and release with no move event between them.
        sendMouse(*button, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        EXPECT_TRUE(button->isDown());
        // Written as i + 1 < size() because size() - 1 would wrap round for an empty list.
        for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
            sendMouse(*button, QEvent::MouseMove, press + offsets[i], Qt::NoButton, Qt::LeftButton);
        sendMouse(*button, QEvent::MouseButtonRelease, press + offsets.back(), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(button->isDown());
    }

    std::unique_ptr<LauncherPanel> panel;
    LauncherIconButton *button = nullptr;
    int activations = 0;
    int finishes = 0;
    std::vector<Point> origins;
    Point start;
    QPointF press;
};

// Qt delivers mouse events to widgets at whole pixels; the fractional rows are DragTracker's.
TEST_F(IconButtonTest, ClickBelowFourPointsOpensTheList)
{
    // The offset is the square root of 4 + 9, about 3.6 points, so the release still counts as a
    // click.
    gesture({{2, 3}});
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(origins.empty());
    EXPECT_EQ(finishes, 0);
    // The first two offsets are about 5.7 points apart but each only 2.8 from the press, so the
    // distance between events must not start a drag.
    gesture({{2, -2}, {-2, 2}, {1, 1}});
    EXPECT_EQ(activations, 2) << "jitter is still a click";
    EXPECT_EQ(finishes, 0);
}

// The rectangle of the pixels that differ from the corner's (the background).
QRect drawnArea(const QImage &image)
{
    // The corner pixel has to be background. If a drawing reached it, the result would be the area
    // around the drawing instead.
    const QRgb background = image.pixel(0, 0);
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Uniting with a null rectangle gives the other one, so the first differing pixel
            // starts the area. An image of one colour leaves it empty.
            if (image.pixel(x, y) != background)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

TEST_F(IconButtonTest, TheLogoIsFortyPointsCentredAndTwoPointsLow)
{
    // Converted to the format of the expected image so that pixels compare alike. The size check
    // also requires one image pixel per point.
    const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), QSize(64, 64));
    // The same background, and the logo as its drawing gives it at 40 points, 2 points low.
    QImage expected(64, 64, QImage::Format_ARGB32);
    // Taking the button's own background keeps the test independent of the current palette.
    expected.fill(drawn.pixel(0, 0));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&expected);
        const auto logo = BrandIcon::image(40, 2);
        ASSERT_TRUE(logo);
        // The square is centred by a margin of (64 - 40) / 2 = 12. The 2 point shift comes from
        // the image itself, not from this rectangle.
        logo->paint(painter, QRectF(12, 12, 40, 40), button->palette().color(QPalette::WindowText));
    }
    const QRect area = drawnArea(drawn);
    // Without this check two blank images would compare equal and the test would pass.
    ASSERT_FALSE(area.isEmpty());
    // Compares the bounds of the two drawings, so differences in colour or smoothing inside them
    // do not matter.
    EXPECT_EQ(area, drawnArea(expected));
}

TEST_F(IconButtonTest, FourPointsIsADrag)
{
    // No move event is sent, so the release alone has to pass the threshold, report one origin and
    // finish. Exactly 4 points is enough.
    gesture({{0, 4}});
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(origins, std::vector<Point>{(Point{start.x, start.y - 4})});
}

TEST_F(IconButtonTest, DragReportsEveryOriginThenFinishes)
{
    // Qt's y grows downward, screen coordinates' upward.
    gesture({{4, 0}, {10, 5}, {25, -8}});
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(finishes, 1);
    // Offset (10, 5) is 5 down in Qt, so the origin goes to start.y - 5, while (25, -8) is 8 up
    // and gives start.y + 8.
    const std::vector<Point> expected{{start.x + 4, start.y}, {start.x + 10, start.y - 5}, {start.x + 25, start.y + 8}};
    EXPECT_EQ(origins, expected) << "each dragged event, and once more for the release";
}

TEST_F(IconButtonTest, DragBackToTheStartStillFinishes)
{
    // The move of 12 points has already made this a drag, so releasing at the press point must not
    // turn it back into a click.
    gesture({{0, 12}, {0, 0}});
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(finishes, 1);
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins.back(), start);
}

TEST_F(IconButtonTest, LostPressEndsWithoutHooks)
{
    // Every row starts a real drag, loses it in its own way and then sends a late release. The
    // rows share one button, so state left over from one loss would show up in the next row.
    struct Row {
        const char *name;
        std::function<void()> lose;
    };
    const std::vector<Row> rows{
        {"a move without the button held",
         [&] { sendMouse(*button, QEvent::MouseMove, press + QPointF(20, 0), Qt::NoButton, Qt::NoButton); }},
        {"the grab taken away",
         [&] {
             // Qt sends this event when a widget loses the mouse grab, after which the release may
             // never arrive.
             QEvent ungrab(QEvent::UngrabMouse);
             QCoreApplication::sendEvent(button, &ungrab);
         }},
        {"the panel hidden", [&] { panel->hide(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Needed after a row that hides the panel, and harmless for a panel that is already
        // visible.
        panel->show();
        origins.clear();
        finishes = 0;
        sendMouse(*button, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // 10 points is well over the threshold, so one origin is reported before the press is
        // lost. The count has to stay at one from here on.
        sendMouse(*button, QEvent::MouseMove, press + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(origins.size(), 1u);
        row.lose();
        EXPECT_FALSE(button->isDown()) << "the highlight goes";
        // A release arriving afterwards belongs to no press.
        sendMouse(*button, QEvent::MouseButtonRelease, press + QPointF(30, 0), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(origins.size(), 1u);
        EXPECT_EQ(finishes, 0);
        EXPECT_EQ(activations, 0);
    }
}

TEST_F(IconButtonTest, OtherButtonsDoNothing)
{
    sendMouse(*button, QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(button->isDown());
    sendMouse(*button, QEvent::MouseButtonRelease, press, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(activations, 0);
}

TEST_F(IconButtonTest, ButtonOutsideAnyPanelIgnoresPresses)
{
    // The button has no panel here, so there is no origin to drag from. It refuses the press, and
    // the matching release must not count as a click either.
    LauncherIconButton loose(QStringLiteral("Main"));
    int looseActivations = 0;
    QObject::connect(&loose, &LauncherIconButton::activated, [&] { ++looseActivations; });
    sendMouse(loose, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(loose.isDown());
    sendMouse(loose, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(looseActivations, 0);
}

// What Qt shows of a tool tip: rich text rendered, so escaped markup must come back as written.
QString shownToolTip(const QString &toolTip)
{
    // Qt renders a tool tip as HTML only if it looks like rich text. Otherwise escaped names would
    // appear with their entities, and the conversion below would prove nothing.
    EXPECT_TRUE(Qt::mightBeRichText(toolTip));
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

TEST_F(IconButtonTest, TextsNameTheDisplayAsPlainText)
{
    struct Row {
        const char *name;
        QString screenName;
    };
    // Unescaped markup would lose its tags in the rendered text. Qt decodes the two invalid bytes
    // to replacement characters, which must survive, and the long name must not be shortened.
    const std::vector<Row> rows{
        {"plain", QStringLiteral("DELL U2720Q")},
        {"markup", QStringLiteral("<b>Studio</b> & \"Co\" <img src=x>")},
        {"invalid UTF-8", QString::fromUtf8("Mon\xff\xfeitor")},
        {"long", QString(300, u'W')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LauncherIconButton b(row.screenName);
        EXPECT_EQ(shownToolTip(b.toolTip()),
                  "Click to bring a window to " + row.screenName + ". Drag to reposition this icon.");
        // Accessible texts are plain, so the name goes in unescaped, unlike in the tool tip.
        EXPECT_EQ(b.accessibleName(), "Bring a window to " + row.screenName);
        EXPECT_EQ(b.accessibleDescription(), "Drag to reposition. You can reset positions in Settings.");
    }
}

TEST_F(IconButtonTest, TextsFollowALanguageChange)
{
    // The brackets make the name look like a tag, so the translated tool tip has to escape it as
    // well.
    LauncherIconButton b(QStringLiteral("<Side>"));
    TitleDragView handle;
    useLanguage(AppLanguagePreference::japanese);
    EXPECT_EQ(shownToolTip(b.toolTip()), "Click to bring a window to <Side>. Drag to reposition this icon.")
        << "texts change when refreshed, not before";
    b.refreshLanguage();
    handle.refreshLanguage();
    EXPECT_EQ(shownToolTip(b.toolTip()),
              QString::fromUtf8(
                  "クリックすると <Side> にウインドウを移動できます。ドラッグでこのアイコンの位置を変えられます。"));
    EXPECT_EQ(b.accessibleName(), QString::fromUtf8("<Side> にウインドウを移動"));
    EXPECT_EQ(b.accessibleDescription(),
              QString::fromUtf8("ドラッグで位置を変えられます。位置は設定でリセットできます。"));
    EXPECT_EQ(shownToolTip(handle.toolTip()), QString::fromUtf8("ドラッグしてウインドウリストを移動"));
    // Switching back shows that a refresh rebuilds the texts from the current language and the
    // stored name.
    useLanguage(AppLanguagePreference::english);
    b.refreshLanguage();
    handle.refreshLanguage();
    EXPECT_EQ(b.accessibleName(), "Bring a window to <Side>");
    EXPECT_EQ(shownToolTip(handle.toolTip()), "Drag to move the window list");
}

class TitleDragTest : public test::LauncherTestDesktop {
protected:
    void SetUp() override
    {
        LauncherTestDesktop::SetUp();
        panel = std::make_unique<LauncherPanel>(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
        handle = new TitleDragView;
        handle->resize(400, 40);
        QObject::connect(handle, &TitleDragView::dragFinished, [this] { ++finishes; });
        panel->setFrame({300, 200, 560, 640});
        panel->setContent(handle, 14);
        panel->show();
        // The frame spans x 300 to 860 and y 200 to 840 with y upward, so this is 50 points in
        // from the left and 20 below the top edge, on the handle.
        press = qtPoint({350, 820});
    }

    std::unique_ptr<LauncherPanel> panel;
    TitleDragView *handle = nullptr;
    int finishes = 0;
    QPointF press;
};

// Both events are 3 points from the press, though over 4 from each other. The panel must not creep
// along below the threshold.
TEST_F(TitleDragTest, ReleaseWithoutDragDoesNothing)
{
    sendMouse(*handle, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(*handle, QEvent::MouseMove, press + QPointF(3, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(*handle, QEvent::MouseButtonRelease, press + QPointF(0, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(panel->frame().origin(), (Point{300, 200}));
    EXPECT_EQ(finishes, 0);
}

TEST_F(TitleDragTest, DragMovesThePanelFreelyThenFinishesOnce)
{
    sendMouse(*handle, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(*handle, QEvent::MouseMove, press + QPointF(4, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel->frame().origin(), (Point{304, 200}));
    // Not kept inside any display: the owner constrains when the drag ends.
    sendMouse(*handle, QEvent::MouseMove, press + QPointF(-2000, 3000), Qt::NoButton, Qt::LeftButton);
    // 300 - 2000 = -1700, and 3000 down in Qt gives 200 - 3000 = -2800.
    EXPECT_EQ(panel->frame().origin(), (Point{-1700, -2800}));
    EXPECT_EQ(finishes, 0);
    // The panel has moved under the pointer by now, so this works only because offsets are taken
    // from the press on the desktop and not from the handle.
    sendMouse(*handle, QEvent::MouseButtonRelease, press + QPointF(0, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(panel->frame().origin(), (Point{300, 200})) << "back at the start, still a drag";
    EXPECT_EQ(finishes, 1);
}

TEST_F(TitleDragTest, LostPressEndsWithoutFinish)
{
    sendMouse(*handle, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(*handle, QEvent::MouseMove, press + QPointF(10, 10), Qt::NoButton, Qt::LeftButton);
    QEvent ungrab(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(handle, &ungrab);
    sendMouse(*handle, QEvent::MouseButtonRelease, press + QPointF(50, 50), Qt::LeftButton, Qt::NoButton);
    // The panel keeps the position of the last dragged event, 300 + 10 and 200 - 10. Had the late
    // release counted, it would be at (350, 150).
    EXPECT_EQ(panel->frame().origin(), (Point{310, 190}));
    EXPECT_EQ(finishes, 0);
}

} // namespace
} // namespace vantrel
