/*
 * Runs PermissionService against simulated permissions whose grants and failures each test sets by
 * hand. The service takes a reading of both flags when it is built and again on a request or a
 * refresh, so a change in the simulation stays unseen until then. Tests first set the simulated
 * state, then build the service, then connect the recorder, and compare the order of the change
 * signals with what the service reports. Counters in the simulation show whether the user was
 * actually prompted.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"

#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// The text's key, and what an English reader gets for it on Linux.
const QString settingsErrorKey =
    "Could not open System Settings. Open Privacy & Security from System Settings in the Apple menu.";
// Compared with the English result. The Japanese result is looked up by the key instead, because
// the English wording differs from its own key.
const QString settingsErrorText =
    "Could not open the privacy settings. An X11 session has none: Vantrel needs no permission there.";

// Members are initialised in the order they are declared, so desktop has to stand before the
// permissions reference taken from it. Tests change the simulation through that reference while a
// service is alive.
struct PermissionServiceTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;
    SimPermissions &permissions = desktop.permissions();
    std::vector<QString> notices;

    PermissionServiceTest() {}

    // Call it after building the service, so that notices holds later changes alone. The lambdas
    // capture the fixture and have no context object, so the connections last as long as the
    // service. Each service is a local of its test body and is gone before the fixture.
    void observe(PermissionService &service)
    {
        QObject::connect(&service, &PermissionService::settingsErrorChanged, [this] { notices.push_back("error"); });
        QObject::connect(&service, &PermissionService::accessibilityChanged, [this] { notices.push_back("ax"); });
        QObject::connect(&service, &PermissionService::screenCaptureRequestedChanged,
                         [this] { notices.push_back("requested"); });
        QObject::connect(&service, &PermissionService::screenCaptureChanged, [this] { notices.push_back("capture"); });
    }
};

} // namespace

TEST_F(PermissionServiceTest, AnUntrustedProcessStartsWithNothingGranted)
{
    permissions.accessibility = false;
    permissions.screenCapture = false;
    const PermissionService service(permissions, desktop.bundle.path);
    EXPECT_FALSE(service.accessibility());
    EXPECT_FALSE(service.screenCapture());
    EXPECT_FALSE(service.screenCaptureRequested());
    EXPECT_EQ(service.settingsError(), std::nullopt);
    // Reading is not asking.
    EXPECT_EQ(permissions.accessibilityPrompts, 0);
    EXPECT_EQ(permissions.screenCaptureRequests, 0);

    permissions.accessibility = true;
    // A second service is needed because the first keeps the reading made in its constructor.
    // Accessibility alone is granted, which shows that the two flags are read separately.
    const PermissionService trusted(permissions, desktop.bundle.path);
    EXPECT_TRUE(trusted.accessibility());
    EXPECT_FALSE(trusted.screenCapture());
}

TEST_F(PermissionServiceTest, RequestsAskThenReadBothFlags)
{
    permissions.accessibility = false;
    permissions.screenCapture = false;
    PermissionService service(permissions, desktop.bundle.path);
    observe(service);

    // The user declines: the request is made, the flags stay false, the capture request is noted.
    service.requestScreenCapture();
    EXPECT_EQ(permissions.screenCaptureRequests, 1);
    EXPECT_TRUE(service.screenCaptureRequested());
    EXPECT_FALSE(service.screenCapture());
    service.requestAccessibility();
    EXPECT_EQ(permissions.accessibilityPrompts, 1);
    EXPECT_FALSE(service.accessibility());
    // Both requests read the flags again, but they are still false, so the noted capture request
    // is the one change announced.
    EXPECT_EQ(notices, std::vector<QString>{"requested"});

    // Screen capture granted elsewhere meanwhile: the accessibility request reads both flags again.
    permissions.screenCapture = true;
    // The simulated prompt now grants accessibility, so the flag turns true during the request and
    // the reading that follows must pick it up.
    permissions.grantsAccessibilityWhenPrompted = true;
    service.requestAccessibility();
    EXPECT_TRUE(service.accessibility());
    EXPECT_TRUE(service.screenCapture());
    EXPECT_EQ(notices, (std::vector<QString>{"requested", "ax", "capture"}));

    // Asking again changes nothing and announces nothing.
    service.requestScreenCapture();
    EXPECT_EQ(notices.size(), 3u);
}

TEST_F(PermissionServiceTest, RefreshFollowsTheSystem)
{
    PermissionService service(permissions, desktop.bundle.path);
    observe(service);
    EXPECT_TRUE(service.accessibility());
    permissions.accessibility = false;
    EXPECT_TRUE(service.accessibility()); // as fresh as its last reading
    service.refresh();
    EXPECT_FALSE(service.accessibility());
    EXPECT_TRUE(service.screenCapture());
    // This second refresh finds the same values as the first and must add no notice, which leaves
    // a single "ax" in the list.
    service.refresh();
    EXPECT_EQ(notices, std::vector<QString>{"ax"});
    EXPECT_EQ(permissions.accessibilityPrompts, 0);
}

TEST_F(PermissionServiceTest, SettingsErrorIsSetOnFailureAndClearedByTheNextSuccess)
{
    PermissionService service(permissions, desktop.bundle.path);
    observe(service);

    permissions.settingsOpen = false;
    service.openSettings(QString(PermissionService::accessibilityAnchor));
    EXPECT_EQ(service.settingsError(), settingsErrorText);

    // The language changes between two failures to show that the error is worded when the opening
    // fails. A text kept from the first failure would still be English.
    texts.setLanguage(AppLanguagePreference::japanese);
    service.openSettings(QString(PermissionService::screenCaptureAnchor));
    EXPECT_EQ(service.settingsError(), L10n::entry("ja", settingsErrorKey));
    EXPECT_NE(service.settingsError(), settingsErrorText);

    permissions.settingsOpen = true;
    service.openSettings(QString(PermissionService::screenCaptureAnchor));
    EXPECT_EQ(service.settingsError(), std::nullopt);
    // Three openings were tried, but the two that failed leave no anchor behind, so the list holds
    // the last one alone.
    EXPECT_EQ(permissions.openedAnchors, QStringList{"Privacy_ScreenCapture"});
    // Set, cleared and set again (in Japanese), cleared.
    EXPECT_EQ(notices, (std::vector<QString>{"error", "error", "error", "error"}));
}

TEST_F(PermissionServiceTest, RevealShowsTheProgramsOwnFile)
{
    // The path is replaced before the service is built, because the constructor receives it.
    desktop.bundle.path = "/opt/vantrel/bin/vantrel";
    PermissionService service(permissions, desktop.bundle.path);
    service.revealCurrentApp();
    EXPECT_EQ(permissions.revealedPaths, QStringList{"/opt/vantrel/bin/vantrel"});

    // A file manager that cannot be reached is no error for the user to read.
    permissions.fileViewerOpens = false;
    service.revealCurrentApp();
    EXPECT_EQ(service.settingsError(), std::nullopt);
}
