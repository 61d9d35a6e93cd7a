// The program's services as the program assembles them, here on the simulated desktop.
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "platform/updater/UpdateBuildSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// Assembles the real services over a simulated desktop and in-memory defaults, then checks links
// between them: a move reaches the return count, a language change reaches the texts and
// application names, and the build's feed settings reach the bundle. The constructor adds the
// displays and saves English before the assembly, so the services start from a known state
// whatever the machine's own language is.
struct AppServicesTest : ::testing::Test {
    SimDesktop desktop;
    MemoryUserDefaults defaults;
    // Declared last and so destroyed first, while the desktop and the defaults it was built from
    // still exist.
    std::unique_ptr<AppServices> services;

    AppServicesTest()
    {
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
        // Starts at x 1920, just where the main display ends, so the two lie side by side without
        // overlapping.
        desktop.displays().add({2, "Side", {1920, 0, 1440, 900}, {1920, 0, 1440, 875}, QUuid::createUuid()});
        AppLanguageStore(defaults).save(AppLanguagePreference::english);
        services = assembleServices(desktop.platform(), defaults);
    }
};

} // namespace

TEST_F(AppServicesTest, AMovedWindowIsRememberedWhereTheMenusReadTheCount)
{
    SimApp &app = desktop.workspace().addApp(501, "Editor");
    // Spans x 100 to 900, wholly on display 1, so the move to display 2 below is a real one.
    app.addWindow({100, 100, 800, 600}, "Notes");
    const WindowRecord record = services->windows.accessibility.windows(app).windows.at(0);
    // The move finishes asynchronously; runSync runs the simulated clock until its result is
    // there.
    EXPECT_TRUE(test::runSync(desktop.clock(), services->windows.move.move(record, 2, {})).isMoved());
    EXPECT_EQ(services->windows.returns.count(), 1);
    // Read by name through Qt's property system as well, because a property that is missing would
    // give 0 and not an error.
    EXPECT_EQ(services->windows.returns.property("count").toInt(), 1);
}

TEST_F(AppServicesTest, TextsFollowTheSettingsLanguageAtOnceAndStopWithTheServices)
{
    EXPECT_EQ(services->release.displayVersion(), "Version 1.0 (build 1)");
    // Applications' names follow the interface language too.
    EXPECT_EQ(desktop.workspace().nameLanguage().section(u'_', 0, 0), "en");
    QStringList heard;
    // Translates inside the slot, so the entry shows that the texts had already changed when the
    // signal was sent.
    QObject::connect(&services->settings, &AppSettings::languagePreferenceChanged,
                     [&] { heard.append(L10n::tr("App")); });
    services->settings.setLanguagePreference(AppLanguagePreference::japanese);
    EXPECT_EQ(heard, QStringList{"アプリ"});
    EXPECT_EQ(services->release.displayVersion(), "バージョン 1.0（ビルド 1）");
    // Only the part before the underscore counts, so a name such as ja_JP passes as ja.
    EXPECT_EQ(desktop.workspace().nameLanguage().section(u'_', 0, 0), "ja");

    // Afterwards the texts no longer read these defaults.
    defaults.setStringList("AppleLanguages", {"xx-TEST"});
    EXPECT_EQ(L10n::preferredLanguages(), QStringList{"xx-TEST"});
    // The text lookup is shared by the whole process, so it has to let go of these defaults before
    // they are destroyed.
    services.reset();
    EXPECT_NE(L10n::preferredLanguages(), QStringList{"xx-TEST"});
}

TEST_F(AppServicesTest, UpdatesUseTheFeedThisBuildWasConfiguredWith)
{
    EXPECT_EQ(services->bundle.updateFeedURL, UpdateBuildSettings::feedURL());
    EXPECT_EQ(services->bundle.updatePublicKey, UpdateBuildSettings::publicKey());
    EXPECT_EQ(services->bundle.version, desktop.bundle.version);
    services->updates.start(services->bundle);
    // The default build has no feed: updates stay off and nothing is ever fetched.
    if (!UpdateBuildSettings::feedURL()) {
        EXPECT_FALSE(services->updates.isConfigured());
    }
}
