// The launcher panels on a real two-monitor X11 desktop (Xvfb, openbox): an icon on each monitor
// where it belongs, the window-manager hints read back through xcb, and the list expanded and
// collapsed on the same X window.
#include "core/MemoryUserDefaults.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "tests/x11support/ChildProcess.h"
#include "tests/x11support/X11Picture.h"
#include "tests/x11support/X11WidgetsTest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace vantrel {
namespace {

struct Hints {
    bool above = false, sticky = false, skipTaskbar = false, skipPager = false;
    std::optional<std::uint32_t> desktop;
    std::optional<std::uint32_t> opacity;
    std::optional<bool> input; // WM_HINTS input, when the hint is given
};

// One desktop and one QApplication on it for the whole suite (X11WidgetsTest).
class PanelsX11Test : public test::X11WidgetsTest {
protected:
    void SetUp() override
    {
        X11WidgetsTest::SetUp();
        backend = std::make_unique<x11::X11Backend>(
            x11::XcbConnection::open(QString::fromStdString(s_desktop->display())), desktop::DesktopEntries{});
        settings = std::make_unique<AppSettings>(defaults, backend->displays());
    }

    std::optional<std::vector<std::uint32_t>> cardinals(xcb_window_t window, const char *property, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            probe->connection(), xcb_get_property(probe->connection(), 0, window, probe->atom(property), type, 0, 1024),
            nullptr);
        if (!reply)
            return std::nullopt;
        std::optional<std::vector<std::uint32_t>> values;
        if (reply->format == 32 && reply->type == type) {
            const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
            values.emplace(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    Hints hints(xcb_window_t window)
    {
        Hints h;
        h.above = probe->hasState(window, "_NET_WM_STATE_ABOVE");
        // openbox keeps no STICKY state: a window on every desktop is sticky there.
        h.sticky = probe->hasState(window, "_NET_WM_STATE_STICKY") || !supported("_NET_WM_STATE_STICKY");
        h.skipTaskbar = probe->hasState(window, "_NET_WM_STATE_SKIP_TASKBAR");
        // fluxbox keeps no skip-pager state (it does not announce one).
        h.skipPager = probe->hasState(window, "_NET_WM_STATE_SKIP_PAGER") || !supported("_NET_WM_STATE_SKIP_PAGER");
        if (auto desktop = cardinals(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL); desktop && !desktop->empty())
            h.desktop = desktop->front();
        if (auto opacity = cardinals(window, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL); opacity && !opacity->empty())
            h.opacity = opacity->front();
        if (auto wmHints = cardinals(window, "WM_HINTS", XCB_ATOM_WM_HINTS);
            wmHints && wmHints->size() >= 2 && ((*wmHints)[0] & 1))
            h.input = (*wmHints)[1] != 0;
        return h;
    }

    // An icon panel shown on each screen.
    std::vector<std::unique_ptr<LauncherPanel>> showIcons(const std::vector<Screen> &screens)
    {
        std::vector<std::unique_ptr<LauncherPanel>> panels;
        for (const Screen &screen : screens) {
            panels.push_back(
                std::make_unique<LauncherPanel>(backend->panelWindows(), LauncherPanel::Style::nonActivating));
            LauncherPanelKinds::collapse(*panels.back(), screen, *settings, backend->displays());
            panels.back()->show();
        }
        return panels;
    }

    // Whether the window manager lists the atom in _NET_SUPPORTED.
    bool supported(const char *atom)
    {
        const auto list = cardinals(probe->root(), "_NET_SUPPORTED", XCB_ATOM_ATOM);
        return list && std::find(list->begin(), list->end(), probe->atom(atom)) != list->end();
    }

    static std::uint32_t opacityValue(double alpha) { return std::uint32_t(std::llround(alpha * 0xFFFFFFFF)); }

    std::unique_ptr<x11::X11Backend> backend;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppSettings> settings;
};

TEST_F(PanelsX11Test, IconOnEachMonitorAtItsDefaultPlaceWithTheHints)
{
    settings->setOpacity(0.6);
    const std::vector<Screen> screens = backend->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    const std::vector<std::unique_ptr<LauncherPanel>> panels = showIcons(screens);
    // Centred on each 1920 x 1080 monitor, 80 above its bottom edge: root y = 1080 - 80 - 64.
    const std::vector<Rect> expected{{928, 936, 64, 64}, {1920 + 928, 936, 64, 64}};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        const auto window = xcb_window_t(panels[i]->winId());
        probe->watch(window);
        EXPECT_TRUE(waitFor([&] { return probe->frame(window) == expected[i] && probe->wmState(window) == 1; }))
            << "frame " << probe->frame(window).value_or(Rect{}).x << "," << probe->frame(window).value_or(Rect{}).y;
        const Hints h = hints(window);
        EXPECT_TRUE(h.above);
        EXPECT_TRUE(h.sticky);
        EXPECT_TRUE(h.skipTaskbar);
        EXPECT_TRUE(h.skipPager);
        EXPECT_EQ(h.desktop, 0xFFFFFFFFu);
        ASSERT_TRUE(h.opacity);
        EXPECT_NEAR(double(*h.opacity), double(opacityValue(0.6)), 2.0);
        EXPECT_EQ(h.input, false);
    }
}

TEST_F(PanelsX11Test, ExpandAndCollapseKeepTheSameXWindow)
{
    settings->setOpacity(0.8);
    const Screen screen = backend->displays().screens().at(1);
    LauncherPanel panel(backend->panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::collapse(panel, screen, *settings, backend->displays());
    panel.show();
    const auto window = xcb_window_t(panel.winId());
    probe->watch(window);
    const Rect icon{1920 + 928, 936, 64, 64};
    ASSERT_TRUE(waitFor([&] { return probe->frame(window) == icon; }));
    EXPECT_EQ(hints(window).input, false);

    LauncherPanelKinds::expand(panel, screen, *settings, backend->displays(), new QWidget);
    EXPECT_EQ(xcb_window_t(panel.winId()), window);
    // 560 x 640 centred on the second monitor.
    const Rect list{1920 + 960 - 280, 540 - 320, 560, 640};
    EXPECT_TRUE(waitFor([&] { return probe->frame(window) == list && hints(window).input == true; }))
        << "input " << hints(window).input.value_or(false);
    Hints h = hints(window);
    EXPECT_EQ(h.opacity, 0xFFFFFFFFu) << "opaque";
    EXPECT_TRUE(h.sticky && h.skipTaskbar && h.skipPager && h.above);

    LauncherPanelKinds::collapse(panel, screen, *settings, backend->displays());
    EXPECT_EQ(xcb_window_t(panel.winId()), window);
    EXPECT_TRUE(waitFor([&] { return probe->frame(window) == icon && hints(window).input == false; }));
    h = hints(window);
    ASSERT_TRUE(h.opacity);
    EXPECT_NEAR(double(*h.opacity), double(opacityValue(0.8)), 2.0);
    EXPECT_EQ(probe->clientList().size(), 1u) << "one managed window all along";
}

TEST_F(PanelsX11Test, HintsSurviveHidingAndShowingAgain)
{
    const Screen screen = backend->displays().screens().at(0);
    LauncherPanel panel(backend->panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::collapse(panel, screen, *settings, backend->displays());
    panel.show();
    const auto window = xcb_window_t(panel.winId());
    probe->watch(window);
    ASSERT_TRUE(waitFor([&] { return probe->wmState(window) == 1 && hints(window).desktop == 0xFFFFFFFFu; }));
    panel.hide();
    ASSERT_TRUE(waitFor([&] { return probe->clientList().empty(); }));
    panel.show();
    ASSERT_TRUE(waitFor([&] { return probe->wmState(window) == 1 && probe->frame(window) == Rect(928, 936, 64, 64); }));
    const Hints h = hints(window);
    EXPECT_TRUE(h.above && h.sticky && h.skipTaskbar && h.skipPager);
    EXPECT_EQ(h.desktop, 0xFFFFFFFFu);
}

TEST_F(PanelsX11Test, ShownWindowIsMadeFloatingThroughTheWindowManager)
{
    QWidget plain(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    plain.setGeometry(300, 300, 120, 80);
    plain.show();
    const auto window = xcb_window_t(plain.winId());
    probe->watch(window);
    ASSERT_TRUE(waitFor([&] { return probe->wmState(window) == 1; }));
    ASSERT_FALSE(hints(window).skipTaskbar) << "Qt sets none of these by itself";

    backend->panelWindows().makeFloating(*plain.windowHandle());
    EXPECT_TRUE(waitFor([&] {
        const Hints h = hints(window);
        return h.above && h.sticky && h.skipTaskbar && h.skipPager && h.desktop == 0xFFFFFFFFu;
    }));
}

// With a compositing manager a panel is a 32-bit window without a mask, its corners painted soft;
// without one the mask cuts them. Decided at each showing, so a manager that starts or stops
// later is followed. Either way a corner shows the window behind the panel, never black.
TEST_F(PanelsX11Test, CornersFollowTheCompositingManagerAtEachShowing)
{
    ASSERT_TRUE(backend->panelWindows().hasTranslucentVisual()); // Xvfb offers one
    const Screen screen = backend->displays().screens().at(0);
    LauncherPanel panel(backend->panelWindows(), LauncherPanel::Style::nonActivating);
    LauncherPanelKinds::collapse(panel, screen, *settings, backend->displays());
    const auto window = xcb_window_t(panel.winId());
    probe->watch(window);
    EXPECT_EQ(probe->depth(window), 32);
    // A red window behind the place the panel shows at.
    panel.show();
    ASSERT_TRUE(waitFor([&] { return probe->wmState(window) == 1 && probe->frame(window); }));
    const Rect place = *probe->frame(window);
    panel.hide();
    const std::string redWindow = "open red size=" + std::to_string(int(place.width) + 200) + "x"
                                  + std::to_string(int(place.height) + 200)
                                  + " pos=" + std::to_string(std::max(0, int(place.x) - 100)) + ","
                                  + std::to_string(std::max(0, int(place.y) - 100)) + " colour=ff0000 title=Behind";
    const std::unique_ptr<test::TestClient> behind = s_desktop->startClient({redWindow});
    ASSERT_TRUE(probe->syncWindowManager());

    const auto red = [](QRgb pixel) { return qRed(pixel) > 240 && qGreen(pixel) < 16 && qBlue(pixel) < 16; };
    const auto showOnce = [&](bool compositing) {
        SCOPED_TRACE(compositing ? "with a compositing manager" : "without one");
        panel.show();
        ASSERT_TRUE(waitFor([&] { return probe->wmState(window) == 1 && probe->frame(window); }));
        EXPECT_EQ(panel.isTranslucent(), compositing);
        EXPECT_EQ(probe->hasBoundingMask(window), !compositing);
        // The corner pixel is the red window behind; the middle is the panel.
        const Rect frame = *probe->frame(window);
        const QRect area(int(frame.x), int(frame.y), int(frame.width), int(frame.height));
        QImage image;
        EXPECT_TRUE(waitFor([&] {
            image = grabRoot(*probe, area);
            return !image.isNull() && red(image.pixel(0, 0)) && red(image.pixel(area.width() - 1, area.height() - 1))
                   && !red(image.pixel(area.width() / 2, area.height() / 2));
        })) << std::hex
            << (image.isNull() ? 0u : image.pixel(0, 0));
        panel.hide();
        ASSERT_TRUE(waitFor([&] { return probe->wmState(window) != 1; }));
    };

    showOnce(false);
    test::ChildProcess::Options options;
    options.environment = {"DISPLAY=" + s_desktop->display()};
    auto manager = std::make_unique<test::ChildProcess>("xcompmgr", std::vector<std::string>{}, options);
    // The manager takes or drops its selection soon after it starts or ends; the change comes as
    // an event, read with a round trip's replies.
    const auto compositingBecomes = [&](bool wanted) {
        const auto holds = [&] {
            backend->connection().sync();
            return backend->panelWindows().isCompositing() == wanted;
        };
        for (int i = 0; i < 100 && !holds(); ++i)
            probe->waitFor(holds, std::chrono::milliseconds(50));
        return holds();
    };
    ASSERT_TRUE(compositingBecomes(true));
    showOnce(true);
    manager->terminate();
    ASSERT_TRUE(compositingBecomes(false));
    showOnce(false);
}

// M2 scaled by 2 (QT_SCREEN_SCALE_FACTORS), M1 not: a suite of its own, with its own desktop and
// application, as Qt reads the factors when the application starts.
class MixedScalePanelsX11Test : public PanelsX11Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QT_SCREEN_SCALE_FACTORS", "M1=1;M2=2", 1);
        PanelsX11Test::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        PanelsX11Test::TearDownTestSuite();
        ::unsetenv("QT_SCREEN_SCALE_FACTORS");
    }
};

// Each monitor's icon is 64 logical pixels at its own scale, and drawn whole: a panel moved to a
// screen of another scale must be cut by its mask at that scale, not at the first screen's.
TEST_F(MixedScalePanelsX11Test, EachMonitorsIconIsItsOwnSizeAndWhole)
{
    // KNOWN FAULT: under fluxbox, a panel on the monitor Qt scales by 2 makes Qt ask for a backing
    // store of 17 GB and stall; until that is understood this case is not run there.
    if (qEnvironmentVariable("VANTREL_X11_WM") == u"fluxbox")
        GTEST_SKIP() << "fluxbox with per-monitor scale factors stalls Qt (known fault)";
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(QGuiApplication::screens().at(1)->devicePixelRatio(), 2.0);
    const std::vector<Screen> screens = backend->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    const std::vector<std::unique_ptr<LauncherPanel>> panels = showIcons(screens);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        const double side = i == 0 ? 64 : 128;
        const auto window = xcb_window_t(panels[i]->winId());
        probe->watch(window);
        ASSERT_TRUE(waitFor([&] {
            const std::optional<Rect> frame = probe->frame(window);
            return frame && frame->width == side && frame->height == side && probe->wmState(window) == 1;
        }));
        // Painted and cut: the middle of the right edge shows the panel, not the desktop beside it.
        const Rect frame = *probe->frame(window);
        const QPoint inside(int(frame.x + side - 6), int(frame.y + side / 2));
        const QPoint beside(int(frame.x + side + 6), int(frame.y + side / 2));
        EXPECT_TRUE(waitFor([&] {
            const QImage in = grabRoot(*probe, QRect(inside, QSize(1, 1)));
            const QImage out = grabRoot(*probe, QRect(beside, QSize(1, 1)));
            return !in.isNull() && !out.isNull() && in.pixel(0, 0) != out.pixel(0, 0);
        }));
    }
}

} // namespace
} // namespace vantrel
