// The list's colours in light and dark, the scroll bar's track, line and knob at pixel level,
// the scroll style on a scroll area, and the selection highlight.
#include "tests/support/WidgetsTestApplication.h"
#include "Vantrel/ui/LauncherListAppearance.h"
#include "Vantrel/ui/LauncherScrollBar.h"
#include "Vantrel/ui/LauncherScrollStyle.h"
#include "Vantrel/ui/SelectionButtonStyle.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace vantrel {
namespace {

// Checks the list's look by colour: first what the appearance functions return for a palette, then
// what the scroll bar, a styled scroll area and the selection style paint, read back from images.
// Here paletteWith() sets the same three roles in the active, inactive and disabled groups, so a
// result does not hang on the widget's state. The light and dark palettes are paired with their
// expected greys in appearances(), and expectGrey() compares pixels with those. The fixture starts
// the application before a test makes a widget.
QPalette paletteWith(QColor window, QColor text, QColor highlight)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Highlight, highlight);
    }
    return palette;
}

QPalette lightPalette()
{
    return paletteWith(QColor(239, 239, 239), Qt::black, QColor(48, 140, 198));
}
QPalette darkPalette()
{
    return paletteWith(QColor(45, 45, 45), Qt::white, QColor(42, 130, 218));
}

struct Appearance {
    const char *name;
    QPalette palette;
    // Grey levels from 0 to 255. The last one is the line already blended with the track, as it is
    // read from an image.
    int background, track, knob, separatorOverTrack;
};

// A grey becomes its share of 255, rounded: 0.97 gives 247 and 0.12 gives 31. The line is blended
// from there: black over the light track is 230 x 0.9 = 207, white over the dark one is 26 x 0.9 +
// 25.5 = 48.9, so 49.
std::vector<Appearance> appearances()
{
    // Greys 0.97/0.12, 0.9/0.1, 0.34/0.7; the line is the text colour at 0.1 over the track.
    return {{"light", lightPalette(), 247, 230, 87, 207}, {"dark", darkPalette(), 31, 26, 179, 49}};
}

// Each channel is compared by itself, so a tint fails even when the brightness is right. The
// margin of 1 covers rounding in blending. Alpha is not looked at.
void expectGrey(QRgb pixel, int grey, const std::string &where)
{
    EXPECT_NEAR(qRed(pixel), grey, 1) << where;
    EXPECT_NEAR(qGreen(pixel), grey, 1) << where;
    EXPECT_NEAR(qBlue(pixel), grey, 1) << where;
}

class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { test::widgetsApplication(); }
};

TEST_F(AppearanceTest, DarkWhenTheWindowColourIsBelowHalfLightness)
{
    struct Row {
        QColor window;
        bool dark;
    };
    // The limit lies between 127 and 128. By HSL lightness, the mean of the largest and smallest
    // channel, the blue row is (200 + 40) / 2 = 120 and dark, while yellow is exactly 127.5 and
    // not dark.
    for (const Row row : {Row{QColor(127, 127, 127), true}, Row{QColor(128, 128, 128), false}, Row{Qt::black, true},
                          Row{Qt::white, false}, Row{QColor(40, 40, 200), true}, Row{QColor(255, 255, 0), false}}) {
        SCOPED_TRACE(row.window.name().toStdString());
        EXPECT_EQ(LauncherListAppearance::isDark(paletteWith(row.window, Qt::black, Qt::blue)), row.dark);
    }
}

TEST_F(AppearanceTest, ListColoursForLightAndDark)
{
    for (const Appearance &a : appearances()) {
        SCOPED_TRACE(a.name);
        expectGrey(LauncherListAppearance::background(a.palette).rgb(), a.background, "background");
        expectGrey(LauncherListAppearance::scrollTrack(a.palette).rgb(), a.track, "track");
        expectGrey(LauncherListAppearance::scrollKnob(a.palette).rgb(), a.knob, "knob");
        // Alpha is read from the colour itself, because rgb() reports every colour as opaque.
        EXPECT_EQ(LauncherListAppearance::background(a.palette).alpha(), 255);
    }
}

TEST_F(AppearanceTest, ScrollBarPaintsTrackLineAndKnob)
{
    for (const Appearance &a : appearances()) {
        SCOPED_TRACE(a.name);
        LauncherScrollBar bar;
        bar.setPalette(a.palette);
        bar.resize(16, 200);
        bar.setRange(0, 400);
        // A page of 200 with a range of 400 stands for a content of 600, so the knob covers about
        // a third of the bar. At value 0 that leaves row 195 as bare track.
        bar.setPageStep(200);
        bar.setValue(0);
        const std::optional<QRect> knob = bar.knobRect();
        ASSERT_TRUE(knob);
        // The knob needs some height, or its centre and its inset end would be the same pixels.
        ASSERT_GT(knob->height(), 10);
        const QImage image = bar.grab().toImage();
        expectGrey(image.pixel(knob->center()), a.knob, "knob centre");
        expectGrey(image.pixel(8, 195), a.track, "track below the knob");
        expectGrey(image.pixel(0, 195), a.separatorOverTrack, "line at the left edge");
        // The line runs the whole height: the knob must not paint over the leftmost column.
        expectGrey(image.pixel(0, knob->center().y()), a.separatorOverTrack, "line beside the knob");
        // The knob is inset 2 points at its ends.
        expectGrey(image.pixel(8, knob->top()), a.track, "knob inset at the top");
    }
}

TEST_F(AppearanceTest, KnobOnlyWhenTheContentOverflows)
{
    struct Row {
        const char *name;
        int maximum;
        bool enabled;
        bool knob;
    };
    // A maximum of 0 means nothing to scroll, and a maximum of 1 is enough for a knob. A disabled
    // bar shows none even when the content overflows.
    for (const Row row : {Row{"all rows fit", 0, true, false}, Row{"overflow", 300, true, true},
                          Row{"overflow, disabled", 300, false, false}, Row{"barely overflows", 1, true, true}}) {
        SCOPED_TRACE(row.name);
        LauncherScrollBar bar;
        bar.setPalette(lightPalette());
        bar.resize(16, 200);
        bar.setRange(0, row.maximum);
        bar.setPageStep(200);
        bar.setEnabled(row.enabled);
        EXPECT_EQ(bar.knobRect().has_value(), row.knob);
        const QImage image = bar.grab().toImage();
        int knobPixels = 0;
        // Counts dark pixels down the middle column. In the light palette the knob is 87 and the
        // track 230, so 120 parts them, and the painting is checked apart from knobRect().
        for (int y = 0; y < image.height(); ++y)
            knobPixels += qRed(image.pixel(8, y)) < 120;
        EXPECT_EQ(knobPixels > 0, row.knob);
    }
}

// A shown 300 x 300 scroll area in the list style, around content of the given height.
std::unique_ptr<QScrollArea> styledArea(int contentHeight)
{
    auto area = std::make_unique<QScrollArea>();
    area->resize(300, 300);
    // The scroll area takes ownership of its widget, hence the plain new. It does not resize the
    // widget by default, so the content keeps the height asked for.
    auto *content = new QWidget;
    content->resize(280, contentHeight);
    area->setWidget(content);
    area->setPalette(lightPalette());
    LauncherScrollStyle::apply(*area);
    area->show();
    return area;
}

// The look is painted over Qt's own scroll bar, which still does the scrolling; with no arrow
// buttons the knob can reach both ends.
TEST_F(AppearanceTest, ClicksAndDragsScrollAsQtDoes)
{
    LauncherScrollBar bar;
    bar.resize(16, 200);
    bar.setRange(0, 400);
    bar.setPageStep(200);
    bar.show();
    // The last argument is the button state after the event: the left button for a press or a
    // drag, none for a release.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, bar.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &event);
    };
    const QPoint nearBottom(8, 198);
    ASSERT_LT(bar.knobRect()->bottom(), nearBottom.y());
    send(QEvent::MouseButtonPress, nearBottom, Qt::LeftButton);
    // The release follows at once, so that holding the button does not page a second time.
    send(QEvent::MouseButtonRelease, nearBottom, Qt::NoButton);
    EXPECT_EQ(bar.value(), 200) << "a click in the track pages";

    bar.setValue(0);
    const QRect knob = *bar.knobRect();
    EXPECT_EQ(knob.top(), 0);
    send(QEvent::MouseButtonPress, knob.center(), Qt::LeftButton);
    // The knob starts at 0, so 200 minus its height is its whole way down, whatever that height
    // is.
    send(QEvent::MouseMove, knob.center() + QPoint(0, 200 - knob.height()), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, knob.center() + QPoint(0, 200 - knob.height()), Qt::NoButton);
    EXPECT_EQ(bar.value(), 400) << "dragging the knob to the bottom scrolls to the end";
    // QRect::bottom() is the last row inside, so 199 is the end of a bar 200 high.
    EXPECT_EQ(bar.knobRect()->bottom(), 199);
}

TEST_F(AppearanceTest, ScrollStyleSetsTheListLookAndFollowsThePalette)
{
    const std::unique_ptr<QScrollArea> styled = styledArea(1000);
    QScrollArea &area = *styled;

    auto *bar = qobject_cast<LauncherScrollBar *>(area.verticalScrollBar());
    ASSERT_TRUE(bar);
    // A scroll area deletes a bar that gets replaced, so a second apply() that made a new one
    // would leave bar dangling.
    LauncherScrollStyle::apply(area);
    EXPECT_EQ(area.verticalScrollBar(), bar) << "configuring again keeps the one scroll bar";
    // The helper object is found by name; a second one would react to each palette change again.
    EXPECT_EQ(area.findChildren<QObject *>(QStringLiteral("launcher.scrollStyle")).size(), 1);
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Grabs afresh on every call, at a point well clear of the scroll bar, so each check sees the
    // palette of that moment.
    const auto background = [&] { return area.grab().toImage().pixel(20, 20); };
    expectGrey(background(), 247, "light list background");
    expectGrey(bar->grab().toImage().pixel(8, bar->height() - 3), 230, "light track");

    // Only the palette changes here. apply() is not called again, so the style has to follow by
    // itself.
    area.setPalette(darkPalette());
    expectGrey(background(), 31, "dark list background after the palette changed");
    expectGrey(bar->grab().toImage().pixel(8, bar->height() - 3), 26, "dark track after the palette changed");
    EXPECT_TRUE(bar->knobRect());

    area.setPalette(lightPalette());
    expectGrey(background(), 247, "light again");
}

TEST_F(AppearanceTest, ScrollBarHiddenWhileEverythingFits)
{
    const std::unique_ptr<QScrollArea> area = styledArea(100);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    area->widget()->resize(280, 1000);
    // Lets any relayout still queued by the new size run before the visibility is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
}

TEST_F(AppearanceTest, SelectionHighlight)
{
    struct Row {
        bool selected;
        bool pressed;
        double backgroundAlpha;
        double borderAlpha;
    };
    const QPalette palette = lightPalette();
    const QColor accent = palette.color(QPalette::Highlight);
    // Pressing changes only a selected button: the fill goes from 0.12 to 0.23 and the border
    // stays at 0.5. An unselected one paints nothing in either state.
    for (const Row row :
         {Row{false, false, 0, 0}, Row{false, true, 0, 0}, Row{true, false, 0.12, 0.5}, Row{true, true, 0.23, 0.5}}) {
        SCOPED_TRACE(testing::Message() << "selected " << row.selected << " pressed " << row.pressed);
        const SelectionButtonStyle style(row.selected);
        const SelectionButtonStyle::Colours colours = style.colours(row.pressed, palette);
        EXPECT_NEAR(colours.background.alphaF(), row.backgroundAlpha, 0.005);
        EXPECT_NEAR(colours.border.alphaF(), row.borderAlpha, 0.005);

        QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            style.paint(painter, QRectF(0, 0, 120, 40), row.pressed, palette);
        }
        // A channel painted at alpha over white: for red 48 at 0.12 that is 255 x 0.88 + 48 x 0.12
        // = 230.
        const auto over = [](int channel, double alpha) {
            return int(std::lround(255 * (1 - alpha) + channel * alpha));
        };
        const QRgb middle = image.pixel(60, 20);
        EXPECT_NEAR(qRed(middle), over(accent.red(), row.backgroundAlpha), 2);
        EXPECT_NEAR(qBlue(middle), over(accent.blue(), row.backgroundAlpha), 2);
        // The border: the accent at 0.5 over the fill, on the edge's pixels.
        const double edge = row.selected ? row.backgroundAlpha + 0.5 * (1 - row.backgroundAlpha) : 0;
        // Fill and border add up on the edge: 0.12 + 0.5 x 0.88 = 0.56, which turns red 48 into
        // 139.
        EXPECT_NEAR(qRed(image.pixel(60, 0)), over(accent.red(), edge), 3);
        // Round corners: the very corner stays untouched.
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    }
}

} // namespace
} // namespace vantrel
