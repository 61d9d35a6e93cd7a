/*
 * Exercises the settings object over its stores, with the defaults beneath them in memory or, for
 * the restart test, in a file. A setter saves an accepted value before it announces the change,
 * which the observers check by loading the store from inside the notice. Unusable values are
 * clamped, reset or ignored, and an ignored change neither writes nor signals. Positions and the
 * remembered display are filed by display, so the fixture has one display with a UUID and one
 * without.
 */
#include "core/MemoryUserDefaults.h"
#include "core/SettingsFileUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AppSettings.h"

#include "tests/support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
const QUuid mainUUID("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");
// The same UUID in upper case and without braces, the form in which the settings use it as a
// display key.
const QString mainKey = QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");

// Memory defaults that count writes, to tell an ignored change from a saved one.
class CountingDefaults final : public UserDefaults {
public:
    // Counts removals as well as writes, since both change what is stored.
    int writes = 0;
    MemoryUserDefaults memory;

private:
    // Reads are not counted, so the loads made by observers and checks leave the number alone.
    std::optional<UserDefaultsValue> readValue(const QString &key) const override { return memory.value(key); }
    void writeValue(const QString &key, const UserDefaultsValue &value) override
    {
        // Counts every call, even one that stores the value already there, so a needless save is
        // noticed.
        ++writes;
        memory.setValue(key, value);
    }
    void removeValue(const QString &key) override
    {
        ++writes;
        memory.remove(key);
    }
};

struct AppSettingsTest : ::testing::Test {
    CountingDefaults defaults;
    SimDesktop desktop;
    std::vector<QString> notices;

    AppSettingsTest()
    {
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, mainUUID});
        // Has no UUID, so its positions are filed under its number. Its work area lacks 30 points
        // at the low end of y, the main display's at the high end, so a mix-up of the two areas
        // would change the results.
        desktop.displays().add({7, "Projector", {1920, 200, 1280, 800}, {1920, 230, 1280, 770}, std::nullopt});
    }

    // Looks the display up at each call, so a UUID set in the meantime is part of the answer.
    Screen screen(std::uint32_t id)
    {
        for (const Screen &s : desktop.displays().screens()) {
            if (s.displayID == id)
                return s;
        }
        // FAIL returns without a value and so cannot be used in a function with a result; this
        // records the failure and lets the function go on to return an empty screen.
        ADD_FAILURE() << "no display " << id;
        return {};
    }

    // Records every change notice, checking that the stores already hold the published value.
    void observe(AppSettings &settings)
    {
        // The lambdas hold `settings` by reference; the connections end with the sender, so they
        // cannot run after it is gone.
        QObject::connect(&settings, &AppSettings::preferencesChanged, [this, &settings] {
            // Loads through a new store object, so the comparison is with what was saved before
            // the signal, not with something the settings object keeps.
            EXPECT_EQ(PreferencesStore(defaults).load(), settings.preferences());
            notices.push_back("preferences");
        });
        QObject::connect(&settings, &AppSettings::languagePreferenceChanged, [this, &settings] {
            EXPECT_EQ(AppLanguageStore(defaults).load(), settings.languagePreference());
            notices.push_back("language");
        });
        QObject::connect(&settings, &AppSettings::favoriteAppIDsChanged, [this, &settings] {
            EXPECT_EQ(FavoriteAppsStore(defaults).load(), settings.favoriteAppIDs());
            notices.push_back("favorites");
        });
        QObject::connect(&settings, &AppSettings::cursorDestinationChanged, [this, &settings] {
            EXPECT_EQ(CursorDestinationStore(defaults).load(), settings.cursorDestination());
            notices.push_back("destination");
        });
    }

    QJsonObject storedDestination()
    {
        // Reads the raw JSON instead of loading the store, because only this tells a key that is
        // absent from one the store fills in.
        return QJsonDocument::fromJson(defaults.data(CursorDestinationStore::defaultKey).value_or("")).object();
    }
};

// Every application made here has the same process ID and name, so the favorites tests can only
// tell them apart by the favorite ID.
RunningApp favoriteApp(std::optional<QString> favoriteID)
{
    RunningApp app;
    app.processID = 501;
    app.name = "Editor";
    app.favoriteID = std::move(favoriteID);
    return app;
}

const ShortcutBinding controlOptionK{40, {ShortcutModifiers::control, ShortcutModifiers::option}};

} // namespace

TEST_F(AppSettingsTest, StartsFromTheStoresOrTheirDefaults)
{
    {
        // The inner block ends this object before the stores are filled. Settings are read at
        // construction, so the second part needs a new object.
        AppSettings fresh(defaults, desktop.displays());
        EXPECT_EQ(fresh.preferences(), LauncherPreferences{});
        EXPECT_EQ(fresh.languagePreference(), AppLanguagePreference::system);
        EXPECT_TRUE(fresh.favoriteAppIDs().isEmpty());
        EXPECT_EQ(fresh.cursorDestination(), CursorDestinationPreferences{});
        EXPECT_EQ(defaults.writes, 0); // loading writes nothing
    }

    LauncherPreferences preferences;
    preferences.opacity = 0.5;
    preferences.iconPositions = {{mainKey, {0.25, 0.75}}};
    // Filled through the stores and not through a settings object, so the object made below can
    // know these values only by loading them.
    PreferencesStore(defaults).save(preferences);
    AppLanguageStore(defaults).save(AppLanguagePreference::japanese);
    FavoriteAppsStore(defaults).save({"bundle:org.example.Editor"});
    CursorDestinationStore(defaults).save({mainKey, controlOptionK});

    const AppSettings settings(defaults, desktop.displays());
    EXPECT_EQ(settings.preferences(), preferences);
    EXPECT_EQ(settings.languagePreference(), AppLanguagePreference::japanese);
    EXPECT_EQ(settings.favoriteAppIDs(), QSet<QString>{"bundle:org.example.Editor"});
    EXPECT_EQ(settings.cursorDestination(), (CursorDestinationPreferences{mainKey, controlOptionK}));
}

TEST_F(AppSettingsTest, LanguageIsSavedThenPublished)
{
    AppSettings settings(defaults, desktop.displays());
    observe(settings);

    // System is already in force by default, so this is no change, even though no language has
    // been stored yet.
    settings.setLanguagePreference(AppLanguagePreference::system);
    EXPECT_EQ(defaults.writes, 0);
    EXPECT_TRUE(notices.empty());

    settings.setLanguagePreference(AppLanguagePreference::japanese);
    EXPECT_EQ(settings.languagePreference(), AppLanguagePreference::japanese);
    EXPECT_EQ(AppLanguageStore(defaults).load(), AppLanguagePreference::japanese);
    EXPECT_EQ(notices, (std::vector<QString>{"language"}));

    // Taken after the first real change, so the check does not depend on how many writes one save
    // needs.
    const int writes = defaults.writes;
    settings.setLanguagePreference(AppLanguagePreference::japanese);
    EXPECT_EQ(defaults.writes, writes);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(AppSettingsTest, OpacityIsClampedOrReset)
{
    // A finite value goes to the nearer end of 0.4 to 1.0: 0.1 and -3 give 0.4, 1.5 gives 1.0. A
    // value that is not finite is reset to 1.0 whatever its sign, which is why -infinity gives 1.0
    // and not 0.4.
    const std::vector<std::pair<double, double>> rows = {
        {0.1, 0.4},   {infinity, 1.0},  {std::numeric_limits<double>::quiet_NaN(), 1.0},
        {0.75, 0.75}, {-infinity, 1.0}, {1.5, 1.0},
        {0.4, 0.4},   {-3, 0.4},
    };
    AppSettings settings(defaults, desktop.displays());
    observe(settings);
    for (const auto &[given, stored] : rows) {
        settings.setOpacity(given);
        EXPECT_EQ(settings.preferences().opacity, stored) << given;
        EXPECT_EQ(PreferencesStore(defaults).load().opacity, stored) << given;
    }
    // Each call is announced, even when the result is the same as before, as with infinity
    // followed by NaN, which both give 1.0. In this the opacity differs from the language.
    EXPECT_EQ(notices.size(), rows.size());
}

TEST_F(AppSettingsTest, InvalidShortcutsChangeAndWriteNothing)
{
    AppSettings settings(defaults, desktop.displays());
    observe(settings);
    // clang-format off
    const ShortcutBinding invalid[] = {
        {49, {ShortcutModifiers::shift}},                        // shift alone with Space
        {49, {}},                                                // no modifier
        {9999, {ShortcutModifiers::command}},                    // a key outside the table
        {49, ShortcutModifiers(ShortcutModifiers::command.rawValue | 0x100u)}, // an unknown modifier bit
    };
    // clang-format on
    for (const ShortcutBinding &binding : invalid) {
        // The launcher's shortcut and the selection shortcut are kept in different stores but must
        // refuse the same bindings.
        settings.setShortcut(binding);
        settings.setSelectionShortcut(binding);
    }
    // A refused binding is not replaced by a default and saved either; the stores are left alone.
    EXPECT_EQ(defaults.writes, 0);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(settings.preferences().shortcut, ShortcutBinding::standard);
    EXPECT_EQ(settings.cursorDestination().selectionShortcut, ShortcutBinding::displaySelection);

    // A valid binding passes through the same two setters, so the refusals above were due to the
    // bindings. Both shortcuts may also hold the same keys: neither setter compares its binding
    // with the other one.
    settings.setShortcut(controlOptionK);
    EXPECT_EQ(settings.preferences().shortcut, controlOptionK);
    EXPECT_EQ(PreferencesStore(defaults).load().shortcut, controlOptionK);
    settings.setSelectionShortcut(controlOptionK);
    EXPECT_EQ(settings.cursorDestination().selectionShortcut, controlOptionK);
    EXPECT_EQ(CursorDestinationStore(defaults).load().selectionShortcut, controlOptionK);
    EXPECT_EQ(notices, (std::vector<QString>{"preferences", "destination"}));
}

TEST_F(AppSettingsTest, RememberedDisplayKeepsOnlyAUUID)
{
    AppSettings settings(defaults, desktop.displays());
    observe(settings);

    settings.rememberDisplay(screen(1));
    EXPECT_EQ(settings.cursorDestination().displayKey, mainKey);
    EXPECT_EQ(storedDestination().value("displayKey").toString(), mainKey);

    // A display without a UUID replaces the remembered one with none.
    settings.rememberDisplay(screen(7));
    // The number-based key under which this display's positions are filed is not used here;
    // without a UUID nothing is remembered.
    EXPECT_EQ(settings.cursorDestination().displayKey, std::nullopt);
    EXPECT_FALSE(storedDestination().contains("displayKey"));
    // Only the display key leaves the stored object; the shortcut saved beside it stays.
    EXPECT_TRUE(storedDestination().contains("selectionShortcut"));

    // A UUID learnt later is taken in its canonical upper-case form.
    desktop.displays().setUUID(7, QUuid("{0000abcd-0000-0000-0000-0000000000ef}"));
    // Passes a newly fetched screen, since the one used before was read without the UUID.
    settings.rememberDisplay(screen(7));
    EXPECT_EQ(settings.cursorDestination().displayKey, "0000ABCD-0000-0000-0000-0000000000EF");
    EXPECT_EQ(notices, (std::vector<QString>(3, "destination")));
}

TEST_F(AppSettingsTest, FavoritesToggleAndAreStoredSorted)
{
    AppSettings settings(defaults, desktop.displays());
    observe(settings);
    const QString key = QString(FavoriteAppsStore::defaultKey);

    // Added in the reverse of the sorted order, so the list checked below cannot simply be the
    // order of adding.
    settings.toggleFavorite(favoriteApp("path:/usr/bin/xterm"));
    settings.toggleFavorite(favoriteApp("bundle:org.example.Editor"));
    EXPECT_EQ(defaults.stringList(key), (QStringList{"bundle:org.example.Editor", "path:/usr/bin/xterm"}));

    settings.toggleFavorite(favoriteApp("bundle:org.example.Editor"));
    EXPECT_EQ(settings.favoriteAppIDs(), QSet<QString>{"path:/usr/bin/xterm"});
    EXPECT_EQ(defaults.stringList(key), QStringList{"path:/usr/bin/xterm"});
    settings.toggleFavorite(favoriteApp("bundle:org.example.Editor"));
    EXPECT_EQ(defaults.stringList(key), (QStringList{"bundle:org.example.Editor", "path:/usr/bin/xterm"}));
    EXPECT_EQ(notices.size(), 4u);

    // An application without an identity cannot be a favorite.
    const int writes = defaults.writes;
    // A missing ID and an empty one are ignored alike: no write, no notice, and no empty entry in
    // the set.
    settings.toggleFavorite(favoriteApp(std::nullopt));
    settings.toggleFavorite(favoriteApp(QString()));
    EXPECT_EQ(defaults.writes, writes);
    EXPECT_EQ(notices.size(), 4u);
    EXPECT_EQ(settings.favoriteAppIDs().size(), 2);

    // Twice on the same application leaves the set as it was.
    const QSet<QString> before = settings.favoriteAppIDs();
    // The first call adds the application and the second removes it again, so the stored set must
    // also return to what it was.
    settings.toggleFavorite(favoriteApp("bundle:org.example.Viewer"));
    settings.toggleFavorite(favoriteApp("bundle:org.example.Viewer"));
    EXPECT_EQ(settings.favoriteAppIDs(), before);
    EXPECT_EQ(FavoriteAppsStore(defaults).load(), before);
}

TEST_F(AppSettingsTest, PositionsAreFiledPerDisplayAndKind)
{
    AppSettings settings(defaults, desktop.displays());
    observe(settings);

    // Main work area (0, 0, 1920, 1050): a 320x400 panel's origin may range over x 12...1588 and
    // y 12...638, so (406, 481.5) is a quarter across and three quarters up.
    settings.savePosition({406, 481.5, 320, 400}, screen(1), false);
    // The margin of 12 comes off both ends, hence 1920 - 320 - 12 = 1588 and 1050 - 400 - 12 =
    // 638. Then (406 - 12) / 1576 = 0.25 and (481.5 - 12) / 626 = 0.75.
    const LauncherPosition icon{0.25, 0.75};
    EXPECT_EQ(settings.preferences().iconPositions, (LauncherPositions{{mainKey, icon}}));

    // The list position of the same display leaves the icon's untouched.
    settings.savePosition({1588, 12, 320, 400}, screen(1), true);
    // 1588 and 12 are the upper end of the x range and the lower end of the y range, hence exactly
    // 1 and 0.
    EXPECT_EQ(settings.preferences().listPositions, (LauncherPositions{{mainKey, {1, 0}}}));
    EXPECT_EQ(settings.preferences().iconPositions, (LauncherPositions{{mainKey, icon}}));

    // The work area of another display, whose key is its number; a frame outside is constrained.
    // Projector work area (1920, 230, 1280, 770): x 1932...3088 for a 100-wide panel.
    settings.savePosition({1932 + 578, 5000, 100, 100}, screen(7), false);
    // The x range is 3088 - 1932 = 1156 long, and 578 of it is half. In y the highest origin is
    // 230 + 770 - 100 - 12 = 888, so 5000 is held there and gives 1.
    EXPECT_EQ(settings.preferences().iconPositions.at("display-7"), (LauncherPosition{0.5, 1}));
    // Saving again replaces the entry.
    settings.savePosition({1932, 242, 100, 100}, screen(7), false);
    // 1932 and 242 are the work area's low corner plus the margin of 12, so both fractions are 0.
    EXPECT_EQ(settings.preferences().iconPositions.at("display-7"), (LauncherPosition{0, 0}));
    EXPECT_EQ(settings.preferences().iconPositions.size(), 2u);
    EXPECT_EQ(PreferencesStore(defaults).load(), settings.preferences());

    settings.resetPositions();
    EXPECT_TRUE(settings.preferences().iconPositions.empty());
    EXPECT_TRUE(settings.preferences().listPositions.empty());
    EXPECT_EQ(PreferencesStore(defaults).load(), settings.preferences());
    // Four saves and one reset: the reset empties both maps but is announced once.
    EXPECT_EQ(notices, (std::vector<QString>(5, "preferences")));
}

// A process changes every setting and is killed right after its last change; the settings object
// of the next run, on the same file, comes back with the same state.
TEST_F(AppSettingsTest, TheSameStateComesBackAfterARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The subfolder does not exist in the new temporary directory, so the file defaults have to
    // create it before anything can be saved.
    const QString path = dir.filePath("Vantrel/Vantrel.conf");
    // Run in the child on the file and again in the parent on memory, so the expected state comes
    // from the same calls and need not be spelled out.
    const auto changeEverything = [this](AppSettings &settings) {
        settings.setShortcut(controlOptionK);
        settings.setOpacity(0.6);
        settings.savePosition({406, 481.5, 320, 400}, screen(1), false);
        settings.savePosition({1932, 242, 300, 300}, screen(7), true);
        settings.setLanguagePreference(AppLanguagePreference::japanese);
        settings.toggleFavorite(favoriteApp("bundle:org.example.Only"));
        settings.setSelectionShortcut({36, {ShortcutModifiers::command}});
        settings.rememberDisplay(screen(1));
    };

    // The child starts with a copy of the fixture, simulated displays included, so both processes
    // compute positions and keys from the same screens.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsFileUserDefaults file(path);
        AppSettings settings(file, desktop.displays());
        changeEverything(settings);
        // SIGKILL cannot be handled, so no destructor, exit handler or late flush runs. What the
        // parent finds in the file was put there by the setters themselves.
        raise(SIGKILL);
        // Reached only if the signal did not end the process; it keeps the child from running on
        // into the remaining tests.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died by this signal; a crash on the way or a normal exit would not
    // prove that all changes were made before the kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    AppSettings expected(defaults, desktop.displays());
    changeEverything(expected);
    // Opened only after the child is gone, so this object cannot hold values read before the
    // changes.
    SettingsFileUserDefaults file(path);
    const AppSettings restarted(file, desktop.displays());
    EXPECT_EQ(restarted.preferences(), expected.preferences());
    EXPECT_EQ(restarted.languagePreference(), AppLanguagePreference::japanese);
    EXPECT_EQ(restarted.favoriteAppIDs(), QSet<QString>{"bundle:org.example.Only"});
    EXPECT_EQ(restarted.cursorDestination(), expected.cursorDestination());
    EXPECT_EQ(restarted.cursorDestination().displayKey, mainKey);
    // The position filed under a display number survives the restart too, not only those filed
    // under a UUID.
    EXPECT_EQ(restarted.preferences().listPositions.count("display-7"), 1u);
}
