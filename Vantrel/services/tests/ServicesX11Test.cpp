// The pointer move and the permission service over the real X11 backend on a private two-monitor desktop.
#include "Vantrel/services/CursorMoveService.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/tests/X11ServicesTest.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;

namespace {

// The shared desktop: M1 and M2, 1920x1080 each, side by side.
class ServicesX11Test : public X11ServicesTest {
protected:
    // Waits on X events until the backend, after a round trip, reads what the predicate wants.
    bool eventually(const std::function<bool()> &predicate)
    {
        return probe->waitThrough(
            xcb_get_file_descriptor(backend->connection().get()), [&] { backend->connection().sync(); }, predicate);
    }

    std::optional<QString> move(const Screen &screen, const Rect &frame)
    {
        try {
            CursorMoveService::move(backend->displays(), backend->pointer(), screen, frame);
        } catch (const VantrelError &error) {
            return error.message();
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(ServicesX11Test, PointerLandsOnThePanelOfTheSecondMonitor)
{
    const std::vector<Screen> screens = backend->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    const Screen &m2 = screens[1];
    ASSERT_EQ(m2.frame, (Rect{1920, 0, 1920, 1080}));

    // A 320x400 panel at (100, 200) of M2: 30 points below its top edge, in M2's middle column.
    EXPECT_EQ(move(m2, {1920 + 100, 200, 320, 400}), std::nullopt);
    EXPECT_EQ(probe->pointer(), (Point{1920 + 260, 510}));

    // A panel reaching above M2's top edge: one point below it.
    EXPECT_EQ(move(m2, {1920 + 100, 1000, 320, 400}), std::nullopt);
    EXPECT_EQ(probe->pointer(), (Point{1920 + 260, 1}));

    // Back on the primary monitor.
    EXPECT_EQ(move(screens[0], {100, 500, 320, 40}), std::nullopt);
    EXPECT_EQ(probe->pointer(), (Point{260, 560}));
}

TEST_F(ServicesX11Test, AMonitorRemovedSinceTheLauncherOpenedGetsNoWarp)
{
    const std::vector<Screen> screens = backend->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    const Screen m2 = screens[1];
    EXPECT_EQ(move(screens[0], {100, 200, 320, 400}), std::nullopt);
    const Point before = probe->pointer();

    ASSERT_EQ(s_desktop->run("xrandr", {"--delmonitor", "M2"}), 0);
    const bool gone = eventually([&] { return !backend->displays().isActive(m2.displayID); });
    if (gone) {
        EXPECT_EQ(move(m2, {1920 + 100, 200, 320, 400}),
                  "This display is no longer connected. Show the launcher again.");
    }
    EXPECT_EQ(probe->pointer(), before);

    // Put M2 back for the tests that follow.
    ASSERT_EQ(s_desktop->run("xrandr", {"--setmonitor", "M2", "1920/508x1080/286+1920+0", "none"}), 0);
    EXPECT_TRUE(eventually([&] { return backend->displays().screens().size() == 2; }));
    EXPECT_TRUE(gone) << "the backend still lists M2";
}

// X11 has no privacy permissions: both read as granted, and there is no settings page to open.
TEST_F(ServicesX11Test, PermissionsAreGrantedAndTheSettingsPageFailsHonestly)
{
    PermissionService service(backend->permissions(), QString());
    EXPECT_TRUE(service.accessibility());
    EXPECT_TRUE(service.screenCapture());
    service.requestScreenCapture();
    service.requestAccessibility();
    EXPECT_TRUE(service.accessibility());
    EXPECT_TRUE(service.screenCapture());
    EXPECT_TRUE(service.screenCaptureRequested());

    service.openSettings(QString(PermissionService::accessibilityAnchor));
    EXPECT_EQ(service.settingsError(),
              "Could not open the privacy settings. An X11 session has none: Vantrel needs no permission there.");
}
