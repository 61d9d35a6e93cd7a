// Running applications' icons and names on a real private desktop with an icon theme of the test's own.
#include "platform/x11/X11Backend.h"
#include "platform/desktop/tests/TestIconTheme.h"
#include "platform/x11/tests/XSettingsBytes.h"
#include "tests/support/EnvironmentGuard.h"
#include "tests/x11support/X11DesktopTest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstring>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;

namespace {

// Gives each test a private data directory with three desktop entries and a theme, a config
// directory naming that theme, and a backend that reads both. Tests open clients whose class
// matches an entry's StartupWMClass and then ask the backend for the application by process id.
class X11WorkspaceIconsTest : public X11DesktopTest {
protected:
    static void SetUpTestSuite()
    {
        // Theme icons go through QIcon, which needs the GUI application the program has.
        static int argc = 1;
        // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
        // hence static.
        static char name[] = "X11WorkspaceIconsTest";
        static char *argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing GUI one is reused. A new
        // one is not deleted here and stays for later suites.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            new QGuiApplication(argc, argv);
        X11DesktopTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        // The base comes first, because the backend below connects to the display of s_desktop.
        X11DesktopTest::SetUp();
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(TestIconTheme::install(data.path()));
        // Writes one entry as applications/<id>.desktop below the data directory and returns
        // whether that worked, so each call can be asserted.
        const auto entry = [this](const char *id, const QByteArray &text) {
            return TestIconTheme::writeFile(data.path() + QStringLiteral("/applications/") + QLatin1String(id)
                                                + QStringLiteral(".desktop"),
                                            "[Desktop Entry]\nType=Application\n" + text);
        };
        // The escaped bytes are the UTF-8 of the Japanese name that
        // NamesFollowTheInterfaceLanguage expects.
        ASSERT_TRUE(
            entry("org.vantrel.Vector",
                  "Name=Vector\nName[ja]=\xe3\x83\x99\xe3\x82\xaf\xe3\x82\xbf\xe3\x83\xbc\nIcon=vantrel-vector\n"
                  "StartupWMClass=VectorApp\n"));
        ASSERT_TRUE(entry("org.vantrel.Bitmap", "Name=Bitmap\nIcon=vantrel-bitmap\nStartupWMClass=BitmapApp\n"));
        // Names an icon that the theme lacks, which forces the fallback to the window's own icon.
        ASSERT_TRUE(entry("org.vantrel.Missing", "Name=Missing\nIcon=vantrel-nowhere\nStartupWMClass=MissingApp\n"));
        // The desktop's settings name the theme, as GTK desktops write them.
        ASSERT_TRUE(
            TestIconTheme::writeFile(config.path() + QStringLiteral("/gtk-3.0/settings.ini"),
                                     QByteArray("[Settings]\ngtk-icon-theme-name=") + TestIconTheme::theme + "\n"));
        // Both variables must be set before the backend is built, so that it starts with this
        // test's settings and not the user's.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "X-Test");
        // Entries are loaded from the data directory alone, so applications installed on the
        // machine cannot match a test window.
        backend = std::make_unique<X11Backend>(XcbConnection::open(QString::fromStdString(s_desktop->display())),
                                               desktop::DesktopEntries::load({data.path()}, QStringLiteral("en_US")));
    }

    // The process id is the key, so clients that should count as different applications need
    // different processes. The result may be null; tests that compare several assert it first.
    RunningApplicationPtr application(const TestClient &c)
    {
        return backend->workspace().application(std::int32_t(c.pid()));
    }

    // Members are destroyed in reverse order: the backend goes first, then the directories, and
    // the guard last.
    EnvironmentGuard environment{"XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP"};
    QTemporaryDir data, config;
    std::unique_ptr<X11Backend> backend;
};

// The four clients cover the combinations: theme and window icon, theme only, window only, and
// neither.
TEST_F(X11WorkspaceIconsTest, IconsComeFromTheThemeThenTheWindow)
{
    // Has an icon of its own as well, so a green pixel below proves that the theme was preferred.
    TestClient &vector = client({"open w size=300x200 pos=100,100 class=vector/VectorApp icon=32"});
    TestClient &bitmap = client({"open w size=300x200 pos=500,100 class=bitmap/BitmapApp"});
    TestClient &missing = client({"open w size=300x200 pos=100,400 class=missing/MissingApp icon=32"});
    // No entry has this class and the window sets no icon, so both usual sources fail.
    TestClient &plain = client({"open w size=300x200 pos=500,400 class=plain/Plain"});
    const auto vectorApp = application(vector);
    const auto bitmapApp = application(bitmap);
    const auto missingApp = application(missing);
    const auto plainApp = application(plain);
    ASSERT_TRUE(vectorApp && bitmapApp && missingApp && plainApp);

    // The theme's icon wins over the window's own; the drawing is rendered at the size drawn.
    const QImage vectorIcon = vectorApp->icon();
    const int side = desktop::DesktopIcons::pixelSide();
    EXPECT_EQ(vectorIcon.size(), QSize(side, side));
    EXPECT_EQ(vectorIcon.pixel(1, 1), TestIconTheme::green);
    EXPECT_EQ(bitmapApp->icon().pixel(1, 1), TestIconTheme::blue);
    // No such icon installed: the window's _NET_WM_ICON.
    EXPECT_EQ(missingApp->icon().size(), QSize(32, 32));
    // QImage::pixel gives 0xAARRGGBB: opaque, red 0x33, green 0x66, blue 0xcc.
    EXPECT_EQ(missingApp->icon().pixel(1, 1), 0xff3366ccu);
    // Neither: what the window manager gives a window without an icon (openbox: its own), else
    // the theme's generic application icon or the program's own drawing; never no image.
    EXPECT_FALSE(plainApp->icon().isNull());
    // Green would mean that Vector's icon had been given to an application without an entry.
    EXPECT_NE(plainApp->icon().pixel(1, 1), TestIconTheme::green);

    // Listed again, each application keeps the image it had: nothing is looked up per listing.
    for (const auto &app : backend->workspace().runningApplications()) {
        if (app->processIdentifier() == vectorApp->processIdentifier()) {
            // Copies of a QImage share its cache key, while an image rendered anew gets another,
            // even with equal pixels.
            EXPECT_EQ(app->icon().cacheKey(), vectorIcon.cacheKey());
        }
    }
}

// A desktop's settings manager: owns the XSETTINGS selection of screen 0 and publishes the
// settings on its window, as xfsettingsd, gsd-xsettings and xsettingsd do.
class SettingsManager final {
public:
    // The property is written before the selection is claimed, so whoever finds the owner also
    // finds complete settings on its window.
    explicit SettingsManager(const std::string &display, const std::vector<std::uint8_t> &settings)
        : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        // The first screen in the setup is screen 0, the one that the selection name _XSETTINGS_S0
        // refers to.
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        // An input-only window must have depth 0 and shows nothing. It is never mapped; it only
        // carries the property and owns the selection.
        xcb_create_window(m_connection, 0, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t property = atom("_XSETTINGS_SETTINGS");
        // The property's type is the same atom as its name. Format 8 makes the length a count of
        // bytes.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, property, 8,
                            std::uint32_t(settings.size()), settings.data());
        xcb_set_selection_owner(m_connection, window, atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
        // The backend reads over another connection, so the requests must have been handled by the
        // server before the constructor returns.
        xcb_aux_sync();
    }
    // Closing the connection makes the server destroy the window and give up the selection, so the
    // settings last exactly as long as this object.
    ~SettingsManager() { xcb_disconnect(m_connection); }
    // A copy would disconnect the same connection a second time.
    SettingsManager(const SettingsManager &) = delete;
    SettingsManager &operator=(const SettingsManager &) = delete;

private:
    xcb_atom_t atom(const char *name)
    {
        // The 0 means that the atom is created if it does not exist yet.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }
    void xcb_aux_sync()
    {
        // xcb only queues requests. Waiting for any reply sends them, and since the server handles
        // a connection's requests in order, all earlier ones are done when it arrives.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t *m_connection;
};

// The same window is looked up by two backends, one opened before the settings manager exists and
// one after, so only the manager can explain the change from yellow to red.
TEST_F(X11WorkspaceIconsTest, TheRunningDesktopsSettingsNameTheTheme)
{
    TestClient &shared = client({"open w size=300x200 pos=100,100 class=shared/SharedApp"});
    ASSERT_TRUE(TestIconTheme::writeFile(data.path() + QStringLiteral("/applications/org.vantrel.Shared.desktop"),
                                         "[Desktop Entry]\nType=Application\nName=Shared\nIcon=vantrel-shared\n"
                                         "StartupWMClass=SharedApp\n"));
    // No settings file names a theme: without a settings manager, hicolor's icon.
    qputenv("XDG_CONFIG_HOME", (config.path() + QStringLiteral("/none")).toUtf8());
    // The fixture's backend loaded its entries before the Shared entry was written, so the test
    // opens its own.
    const auto open = [this] {
        return std::make_unique<X11Backend>(XcbConnection::open(QString::fromStdString(s_desktop->display())),
                                            desktop::DesktopEntries::load({data.path()}, QStringLiteral("en_US")));
    };
    auto plain = open();
    EXPECT_EQ(plain->workspace().application(std::int32_t(shared.pid()))->icon().pixel(1, 1), TestIconTheme::yellow);

    // Must stay alive while the second backend is in use. The theme name beside it checks that the
    // icon theme is picked by its key.
    SettingsManager manager(s_desktop->display(), SettingsBytes(false, 2)
                                                      .string("Net/ThemeName", "Greybird")
                                                      .string("Net/IconThemeName", TestIconTheme::theme)
                                                      .bytes());
    auto themed = open();
    EXPECT_EQ(themed->workspace().application(std::int32_t(shared.pid()))->icon().pixel(1, 1), TestIconTheme::red);
}

// ja_JP has no exact key and falls back to Name[ja]; en has none at all and falls back to the
// plain Name.
TEST_F(X11WorkspaceIconsTest, NamesFollowTheInterfaceLanguage)
{
    TestClient &vector = client({"open w size=300x200 pos=100,100 class=vector/VectorApp"});
    EXPECT_EQ(application(vector)->localizedName(), QStringLiteral("Vector"));
    backend->workspace().setNameLanguage(QStringLiteral("ja_JP"));
    EXPECT_EQ(application(vector)->localizedName(), QStringLiteral("ベクター"));
    backend->workspace().setNameLanguage(QStringLiteral("en"));
    EXPECT_EQ(application(vector)->localizedName(), QStringLiteral("Vector"));
}

} // namespace
