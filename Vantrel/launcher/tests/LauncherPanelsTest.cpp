// The panel kinds' sizes, origins and radii; one panel object turned from icon to list and back;
// its hints as the window system records them; content released only after its callbacks return.
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/launcher/panels/LauncherIconAppearance.h"
#include "Vantrel/launcher/panels/LauncherIconButton.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "Vantrel/launcher/panels/LauncherPanelLayout.h"
#include "Vantrel/launcher/tests/LauncherTestDesktop.h"

#include <QPushButton>

#include <vector>

namespace vantrel {
namespace {

using Kind = LauncherPanelKind;

// Each kind has a preferred size, limited by the area less a margin on both sides: 16 for the list
// and the waiting panel, 12 for the chooser. In 200x150 the list gets 200 - 32 = 168 by 150 - 32 =
// 118, and the chooser 176 by 126. The icon has no margin and may fill the area.
TEST(PanelLayoutTest, SizesOfEachKind)
{
    struct Row {
        Kind kind;
        Rect area;
        Size size;
        // Most rows leave this out and are measured at scale 1.
        double scale = 1;
    };
    // Odd input has fixed results. A side never falls below 1, so a list in 10x10 is 1x1. Negative
    // sides count by their length, and a NaN width gives 1 while the height is still worked out.
    // Preferred size and margin both grow with the scale: at 1.5 a list would be 960 high, but 900
    // - 48 leaves 852. A scale of NaN or 0 counts as 1.
    const std::vector<Row> rows{
        {Kind::icon, {0, 0, 1920, 1055}, {64, 64}},
        {Kind::icon, {0, 0, 30, 20}, {30, 20}},
        {Kind::list, {0, 0, 200, 150}, {168, 118}},
        {Kind::displayChooser, {0, 0, 200, 150}, {176, 126}},
        {Kind::waiting, {0, 0, 200, 150}, {168, 118}},
        {Kind::list, {0, 25, 1440, 875}, {560, 640}},
        {Kind::displayChooser, {0, 25, 1440, 875}, {460, 420}},
        {Kind::waiting, {0, 25, 1440, 875}, {460, 230}},
        {Kind::list, {0, 0, 10, 10}, {1, 1}},
        {Kind::displayChooser, {0, 0, 20, 30}, {1, 6}},
        {Kind::waiting, {0, 0, -200, -150}, {168, 118}},
        {Kind::list, {0, 0, NAN, 700}, {1, 640}},
        // Logical pixels at twice the size: the same panels cover the same share of a 2x display.
        {Kind::icon, {0, 0, 1920, 1080}, {128, 128}, 2},
        {Kind::list, {0, 0, 1920, 1080}, {1120, 1016}, 2},
        {Kind::displayChooser, {0, 0, 1920, 1080}, {920, 840}, 2},
        {Kind::waiting, {0, 0, 1920, 1080}, {920, 460}, 2},
        {Kind::list, {0, 0, 2880, 1800}, {1120, 1280}, 2},
        {Kind::list, {0, 0, 1440, 900}, {840, 852}, 1.5},
        {Kind::list, {0, 25, 1440, 875}, {560, 640}, NAN},
        {Kind::list, {0, 25, 1440, 875}, {560, 640}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.kind) << " in " << row.area.width << "x" << row.area.height << " at "
                                        << row.scale);
        EXPECT_EQ(LauncherPanelLayout::contentSize(row.kind, row.area, row.scale), row.size);
    }
}

// Origins are lower-left corners with y growing upward. Without a saved place the icon sits 80 or
// 12 % of the area's height above the bottom, whichever is less, and the other kinds are centred
// or, for the waiting panel, 28 above the bottom.
TEST(PanelLayoutTest, OriginsOfEachKind)
{
    // The area starts at y = 25, so a result that forgot to add the area's own origin would be off
    // by 25.
    const Rect laptop{0, 25, 1440, 875};
    struct Row {
        const char *name;
        Kind kind;
        Rect area;
        // A place is stored as a share of the free way in each direction, with 0 and 1 as the two
        // ends, 12 inside the area. For the icon, x = 1 gives 1440 - 12 - 64 = 1364 and y = 1
        // gives 25 + 875 - 12 - 64 = 824.
        std::optional<LauncherPosition> saved;
        Point origin;
        double scale = 1;
    };
    const std::vector<Row> rows{
        {"icon: 12 % of 875 is 105, so 80 above the bottom", Kind::icon, laptop, std::nullopt, {688, 105}},
        {"icon on a short display: 12 %", Kind::icon, {100, 50, 800, 300}, std::nullopt, {468, 86}},
        {"icon at the saved lower-left", Kind::icon, laptop, LauncherPosition{0, 0}, {12, 37}},
        {"icon at the saved upper-right", Kind::icon, laptop, LauncherPosition{1, 1}, {1364, 824}},
        {"list centred", Kind::list, laptop, std::nullopt, {440, 142.5}},
        {"list at its saved place", Kind::list, laptop, LauncherPosition{0, 1}, {12, 248}},
        {"chooser centred, a saved place ignored", Kind::displayChooser, laptop, LauncherPosition{0, 0}, {490, 252.5}},
        {"waiting panel 28 above the bottom", Kind::waiting, laptop, std::nullopt, {490, 53}},
        {"a 1-point list centred on a tiny display", Kind::list, {0, 0, 10, 10}, std::nullopt, {4.5, 4.5}},
        {"icon at 2x: 12 % of 875 is less than 160", Kind::icon, laptop, std::nullopt, {656, 130}, 2},
        {"icon at 2x on a tall display: 160 above the bottom",
         Kind::icon,
         {0, 0, 2880, 1800},
         std::nullopt,
         {1376, 160},
         2},
        {"waiting panel at 2x: 56 above the bottom", Kind::waiting, {0, 0, 1920, 1080}, std::nullopt, {500, 56}, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The size comes from the same kind, area and scale as the origin, because centring
        // depends on it: at 2x the icon is 128 wide and starts at (1440 - 128) / 2 = 656.
        const Size size = LauncherPanelLayout::contentSize(row.kind, row.area, row.scale);
        EXPECT_EQ(LauncherPanelLayout::origin(row.kind, row.area, size, row.saved, row.scale), row.origin);
    }
}

// The two kinds that accept keys are the list and the chooser; the icon and the waiting panel
// leave the keyboard where it is.
TEST(PanelLayoutTest, RadiiAndKeys)
{
    EXPECT_EQ(LauncherPanelLayout::cornerRadius(Kind::icon), 18);
    EXPECT_EQ(LauncherPanelLayout::cornerRadius(Kind::list), 14);
    EXPECT_EQ(LauncherPanelLayout::cornerRadius(Kind::waiting), 14);
    EXPECT_EQ(LauncherPanelLayout::cornerRadius(Kind::displayChooser), 18);
    EXPECT_FALSE(LauncherPanelLayout::acceptsKeys(Kind::icon));
    EXPECT_TRUE(LauncherPanelLayout::acceptsKeys(Kind::list));
    EXPECT_TRUE(LauncherPanelLayout::acceptsKeys(Kind::displayChooser));
    EXPECT_FALSE(LauncherPanelLayout::acceptsKeys(Kind::waiting));
}

TEST(IconMaskTest, QuarterCirclesCutTheCorners)
{
    // With a radius of 18 the corner circle is centred at (18, 18). The middle of pixel (3, 3) is
    // about 20.5 from there and is cut off, while that of (7, 7) is about 14.8 away and stays. The
    // straight edges keep their outermost pixels, as at (32, 0).
    const QRegion mask = LauncherIconAppearance::mask(QSize(64, 64));
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63), QPoint(3, 3), QPoint(60, 4)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside :
         {QPoint(32, 32), QPoint(32, 0), QPoint(0, 32), QPoint(63, 32), QPoint(32, 63), QPoint(18, 18), QPoint(7, 7)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    // Radius 0 must give the plain rectangle, and a size without width an empty region.
    EXPECT_EQ(LauncherIconAppearance::mask(QSize(64, 64), 0), QRegion(0, 0, 64, 64));
    EXPECT_TRUE(LauncherIconAppearance::mask(QSize(0, 64)).isEmpty());
    // A radius larger than the panel allows rounds as far as it can.
    EXPECT_TRUE(LauncherIconAppearance::mask(QSize(20, 20), 40).contains(QPoint(10, 10)));
}

// Compares what a panel says about itself with what the simulated window system recorded for it,
// since a flag set only on the Qt side would not reach the desktop.
class PanelsTest : public test::LauncherTestDesktop {
protected:
    // Needs a panel that already has a native window, because the handle is dereferenced; the
    // tests rely on that being so straight after construction. A missing record fails the test but
    // still yields an empty one, so the caller can go on.
    const sim::SimPanelWindows::Record &record(LauncherPanel &panel)
    {
        const sim::SimPanelWindows::Record *r = desktop.panelWindows().record(*panel.windowHandle());
        EXPECT_TRUE(r);
        // Static because a reference to it is returned and must outlive the call.
        static const sim::SimPanelWindows::Record none;
        return r ? *r : none;
    }
    // The key under which the settings hold a display's icon and list positions.
    QString key(std::size_t index) { return DisplayKey::preferenceKey(screen(index), desktop.displays()); }
};

TEST_F(PanelsTest, NewPanelIsAFloatingToolThatTakesNoKeys)
{
    // No content is set here, so these are the properties a panel has before any kind has been
    // applied to it.
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    EXPECT_FALSE(panel.acceptsKeys());
    EXPECT_FALSE(panel.canBecomeKey());
    EXPECT_FALSE(panel.canBecomeMain());
    EXPECT_FALSE(record(panel).acceptsFocus);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panel.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(panel.testAttribute(Qt::WA_QuitOnClose));
    // Creating the window asks for nothing yet; the request to float goes out when the panel is
    // shown.
    EXPECT_EQ(record(panel).floatingRequests, 0);
    panel.show();
    EXPECT_EQ(record(panel).floatingRequests, 1);
    panel.close();
    panel.show();
    EXPECT_EQ(record(panel).floatingRequests, 2) << "asked again for every showing";

    // The borderless style differs in that showing it may activate it.
    LauncherPanel chooser(desktop.panelWindows(), LauncherPanel::Style::borderless);
    EXPECT_FALSE(chooser.testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(PanelsTest, CollapseMakesTheIcon)
{
    // Set before the collapse, which reads the opacity from the settings and applies it to the
    // panel.
    settings->setOpacity(0.6);
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    int activations = 0;
    // The reference is to a button living inside the panel, so it is good only as long as the
    // panel keeps this content.
    LauncherIconButton &button = LauncherPanelKinds::collapse(panel, screen(0), *settings, desktop.displays());
    QObject::connect(&button, &LauncherIconButton::activated, [&] { ++activations; });
    panel.show();

    EXPECT_FALSE(panel.canBecomeKey());
    EXPECT_FALSE(record(panel).acceptsFocus);
    // Checked twice: the value the panel keeps and the value that reached the window system.
    EXPECT_DOUBLE_EQ(panel.alpha(), 0.6);
    EXPECT_DOUBLE_EQ(record(panel).opacity, 0.6);
    // Work area 1920 x 1055 at the bottom of the primary display: 80 above its bottom, centred.
    EXPECT_EQ(panel.frame(), Rect(928, 80, 64, 64));
    // The frame counts from the bottom of the primary display, Qt from its top. With a height of
    // 1080, a bottom edge at 80 and 64 of panel, the top edge is at 936.
    EXPECT_EQ(panel.geometry(), QRect(928, 1080 - 80 - 64, 64, 64)) << "Qt's coordinates grow downward";
    EXPECT_EQ(panel.cornerRadius(), 18);
    EXPECT_FALSE(panel.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(panel.mask().contains(QPoint(32, 32)));
    EXPECT_EQ(button.screenName(), "Main");
    EXPECT_EQ(button.window(), &panel);
    EXPECT_EQ(button.size(), QSize(64, 64));
    EXPECT_EQ(panel.findChild<LauncherIconButton *>(QStringLiteral("launcher.iconButton")), &button);
    button.activateLauncher();
    EXPECT_EQ(activations, 1);
}

TEST_F(PanelsTest, IconUsesOnlyItsOwnDisplaysSavedPosition)
{
    // Saved on the second display, lower left.
    settings->savePosition({1920, 0, 64, 64}, screen(1), false);
    // The false passed above files the position as an icon's; true, used in the list test below,
    // files it as a list's.
    ASSERT_TRUE(settings->preferences().iconPositions.contains(key(1)));
    LauncherPanel first(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanel second(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::collapse(first, screen(0), *settings, desktop.displays());
    LauncherPanelKinds::collapse(second, screen(1), *settings, desktop.displays());
    EXPECT_EQ(first.frame(), Rect(928, 80, 64, 64)) << "the other display's position is ignored";
    // The position was saved flush with the corner at (1920, 0). It counts as the end of the free
    // way, so the icon returns 12 further in on both axes.
    EXPECT_EQ(second.frame(), Rect(1932, 12, 64, 64)) << "kept 12 points inside the work area";
}

// The signals are emitted by hand in place of a mouse drag. Their point is the origin wanted for
// the panel, which the hook limits to the work area before moving it.
TEST_F(PanelsTest, IconDragHooksKeepThePanelOnItsDisplayAndSaveIt)
{
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherIconButton &button = LauncherPanelKinds::collapse(panel, screen(1), *settings, desktop.displays());
    emit button.dragMoved({2000, 300});
    EXPECT_EQ(panel.frame(), Rect(2000, 300, 64, 64));
    emit button.dragMoved({-500, 5000});
    // The x of -500 becomes 1920 + 12, and the y of 5000 becomes 800 - 12 - 64 = 724, the highest
    // origin that keeps the margin.
    EXPECT_EQ(panel.frame(), Rect(1932, 800 - 12 - 64, 64, 64)) << "each step is kept inside the work area";
    // Moving alone writes nothing; the position is stored once, when the drag ends.
    EXPECT_FALSE(settings->preferences().iconPositions.contains(key(1)));
    emit button.dragFinished();
    ASSERT_TRUE(settings->preferences().iconPositions.contains(key(1)));
    // Left end and upper end, as shares of the free way and not as coordinates.
    EXPECT_EQ(settings->preferences().iconPositions.at(key(1)), (LauncherPosition{0, 1}));
    // Icon and list positions are kept apart, so dragging the icon leaves the list's place alone.
    EXPECT_FALSE(settings->preferences().listPositions.contains(key(1)));
}

TEST_F(PanelsTest, DragHooksOutliveTheirPanelHarmlessly)
{
    auto panel = std::make_unique<LauncherPanel>(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherIconButton &button = LauncherPanelKinds::collapse(*panel, screen(0), *settings, desktop.displays());
    // The button taken out of its panel before the panel goes, then dragged.
    const std::unique_ptr<LauncherIconButton> loose(&button);
    // Must come before the panel goes: a parent deletes its children, and the button would then be
    // deleted a second time by the pointer that now owns it.
    button.setParent(nullptr);
    panel.reset();
    // Both hooks still run, but there is no panel left to move or to take a position from, so
    // nothing may be stored.
    emit loose->dragMoved({100, 100});
    emit loose->dragFinished();
    EXPECT_TRUE(settings->preferences().iconPositions.empty());
}

TEST_F(PanelsTest, OnePanelObjectTurnsIntoTheListAndBack)
{
    settings->setOpacity(0.5);
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::collapse(panel, screen(0), *settings, desktop.displays());
    panel.show();
    // The native window must stay the same through both changes; a new identifier would mean that
    // the window had been created again.
    const WId native = panel.winId();
    // A QPointer turns null when its widget is deleted, which lets the test see the moment of
    // release.
    QPointer<QWidget> iconContent = panel.content();

    // Handed over without a parent; the panel owns it from expand() on and also deletes it, as the
    // end of the test shows.
    auto *list = new QWidget;
    LauncherPanelKinds::expand(panel, screen(0), *settings, desktop.displays(), list);
    EXPECT_EQ(panel.winId(), native);
    EXPECT_TRUE(panel.canBecomeKey());
    EXPECT_TRUE(record(panel).acceptsFocus);
    EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The opacity setting belongs to the icon. The list is drawn at full opacity, and the 0.5
    // comes back with the next collapse.
    EXPECT_DOUBLE_EQ(record(panel).opacity, 1.0);
    // Centred in 1920 x 1055: (960 - 280, 527.5 - 320).
    EXPECT_EQ(panel.frame(), Rect(680, 207.5, 560, 640));
    EXPECT_EQ(panel.content(), list);
    EXPECT_EQ(list->geometry(), panel.rect());
    EXPECT_EQ(panel.cornerRadius(), 14);
    EXPECT_TRUE(iconContent) << "released on a later turn";
    EXPECT_FALSE(iconContent->isVisible());
    // No event loop runs here, so the deletions left for later are carried out by hand. Until then
    // the old content is only hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(iconContent);

    QPointer<QWidget> listContent = list;
    LauncherPanelKinds::collapse(panel, screen(0), *settings, desktop.displays());
    EXPECT_EQ(panel.winId(), native);
    EXPECT_FALSE(panel.canBecomeKey());
    EXPECT_FALSE(record(panel).acceptsFocus);
    EXPECT_DOUBLE_EQ(record(panel).opacity, 0.5);
    EXPECT_EQ(panel.frame(), Rect(928, 80, 64, 64));
    EXPECT_EQ(panel.cornerRadius(), 18);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(listContent);
}

TEST_F(PanelsTest, ListUsesItsSavedPosition)
{
    // This frame already lies 12 inside the lower-left corner, so storing it as a share and
    // working it out again gives the same frame.
    settings->savePosition({12, 12, 560, 640}, screen(0), true);
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::expand(panel, screen(0), *settings, desktop.displays(), new QWidget);
    EXPECT_EQ(panel.frame(), Rect(12, 12, 560, 640));
}

TEST_F(PanelsTest, ContentReplacedFromItsOwnButtonIsReleasedAfterwards)
{
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    auto *content = new QPushButton(QStringLiteral("Open"));
    panel.setFrame({100, 100, 300, 200});
    panel.setContent(content, 14);
    panel.show();
    QPointer<QPushButton> old = content;
    bool aliveAfterReplacing = false;
    // The panel is the context object, so the connection ends with it. The handler replaces the
    // content that holds the very button whose signal is still being delivered.
    QObject::connect(content, &QPushButton::clicked, &panel, [&] {
        panel.setContent(new QWidget, 14);
        // Read inside the handler, where an immediate deletion would already have set the pointer
        // to null.
        aliveAfterReplacing = !old.isNull();
    });
    content->click(); // the click handler continues with the button after the signal
    EXPECT_TRUE(aliveAfterReplacing);
    EXPECT_TRUE(old);
    // Only now, with click() finished, may the old button go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
}

TEST_F(PanelsTest, ChooserAndWaitingPanels)
{
    // The caller owns the returned panel. No settings are passed in, so neither of these two kinds
    // can follow a saved place.
    const std::unique_ptr<LauncherPanel> chooser =
        LauncherPanelKinds::makeDisplayChooserPanel(desktop.panelWindows(), screen(1), new QWidget);
    EXPECT_EQ(chooser->style(), LauncherPanel::Style::borderless);
    EXPECT_TRUE(chooser->canBecomeKey());
    EXPECT_TRUE(record(*chooser).acceptsFocus);
    // The second display starts at x = 1920 and is 1280 by 800, so its centre is (2560, 400); half
    // the panel's size is taken off to reach the lower-left corner (2330, 190).
    EXPECT_EQ(chooser->frame(), Rect(1920 + 640 - 230, 400 - 210, 460, 420));
    EXPECT_EQ(chooser->cornerRadius(), 18);
    EXPECT_FALSE(chooser->mask().contains(QPoint(0, 0))) << "cut round like the background its content draws";

    const std::unique_ptr<LauncherPanel> waiting =
        LauncherPanelKinds::makeWaitingPanel(desktop.panelWindows(), screen(1), new QWidget);
    EXPECT_EQ(waiting->style(), LauncherPanel::Style::nonActivating);
    EXPECT_FALSE(waiting->canBecomeKey());
    EXPECT_FALSE(record(*waiting).acceptsFocus);
    // Centred across like the chooser, but 28 above the bottom of the work area.
    EXPECT_EQ(waiting->frame(), Rect(1920 + 640 - 230, 28, 460, 230));
    EXPECT_EQ(waiting->cornerRadius(), 14);
    EXPECT_EQ(waiting->windowTitle(), "Waiting for a new window");
}

// A light panel over a white window keeps a visible edge: one line in the separator colour inside
// its shape, above whatever its content paints, and nothing more inside.
TEST_F(PanelsTest, ThePanelHasAnEdgeAboveItsContent)
{
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    panel.setContent(content, 14);
    panel.setFrame({0, 0, 200, 100});
    // Painting the panel into an image includes its content, so an edge drawn underneath the white
    // widget would not show up here.
    const QImage picture = panel.grab().toImage();
    // White gives 255, and a value below 245 counts as a visible line. The edge points lie halfway
    // along the sides, away from the rounded corners. The coordinates assume one image pixel for
    // each logical pixel.
    const auto grey = [&](int x, int y) { return qGray(picture.pixel(x, y)); };
    EXPECT_LT(grey(100, 0), 245) << "top edge";
    EXPECT_LT(grey(0, 50), 245) << "left edge";
    EXPECT_LT(grey(199, 50), 245) << "right edge";
    EXPECT_LT(grey(100, 99), 245) << "bottom edge";
    EXPECT_EQ(grey(100, 2), 255) << "only one pixel wide";
    EXPECT_EQ(grey(100, 50), 255);
}

TEST_F(PanelsTest, FramesAreNeverSmallerThanOnePoint)
{
    // Display 2 is the one that screen(1) returns. Its area of 20 by 10 is smaller than the list's
    // margins of 32, so both sides fall back to 1.
    desktop.displays().setFrame(2, {1920, 0, 20, 10}, {1920, 0, 20, 10});
    LauncherPanel panel(desktop.panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::expand(panel, screen(1), *settings, desktop.displays(), new QWidget);
    EXPECT_EQ(panel.frame().size(), (Size{1, 1}));
    EXPECT_GE(panel.width(), 1);
    // A negative width is turned round: from x = 0 it reaches back to -5, which makes the origin
    // -5 and the width 5. The NaN height becomes 1.
    panel.setFrame({0, 0, -5, NAN});
    EXPECT_EQ(panel.frame(), Rect(-5, 0, 5, 1));
    // An opacity that is not a number counts as fully opaque, and one above 1 is limited to 1
    // before it reaches the window system.
    panel.setAlpha(NAN);
    EXPECT_DOUBLE_EQ(panel.alpha(), 1.0);
    panel.setAlpha(3);
    EXPECT_DOUBLE_EQ(record(panel).opacity, 1.0);
}

} // namespace
} // namespace vantrel
