// Application icons from a small icon theme of the test's own: which image each Icon= value gets.
#include "platform/desktop/DesktopIcons.h"
#include "platform/desktop/tests/TestIconTheme.h"
#include "tests/support/EnvironmentGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel::desktop;
using vantrel::test::EnvironmentGuard;
using vantrel::test::TestIconTheme;

namespace {

// Checks icon lookup by filling temporary data folders with one-colour images and reading back
// single pixels, so the colour tells which folder answered. The fixture makes the Qt application
// before its first test, with the scale factor set beforehand because Qt reads it while the
// application starts. Every fixture test gets fresh folders, so one can delete icons and another
// add them. The tests of the theme's name do without the fixture: they write desktop settings
// files and point the XDG variables at them.
QGuiApplication &guiApplication()
{
    if (auto *existing = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "DesktopIconsTest";
    static char *argv[] = {name, nullptr};
    // Screens at twice the pixel ratio, as a high-density screen has.
    qputenv("QT_SCALE_FACTOR", "2");
    return *new QGuiApplication(argc, argv);
}

// Opaque 0xAARRGGBB values, so QImage::pixel() results compare with them directly and none of them
// equals 0.
constexpr QRgb red = TestIconTheme::red, green = TestIconTheme::green, blue = TestIconTheme::blue,
               yellow = TestIconTheme::yellow, cyan = TestIconTheme::cyan, magenta = TestIconTheme::magenta,
               orange = TestIconTheme::orange;

// A desktop with a data folder of the user's and one of the system's: a theme that inherits
// another, hicolor, pixmaps.
class DesktopIconsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guiApplication(); }

    void SetUp() override
    {
        // A failed ASSERT here makes GoogleTest skip the test's body, so no lookup runs against a
        // half-written theme.
        ASSERT_TRUE(home.isValid() && system.isValid());
        ASSERT_TRUE(TestIconTheme::install(system.path(), home.path()));
        ASSERT_TRUE(TestIconTheme::writeFile(system.path() + QStringLiteral("/elsewhere/vantrel-file.svg"),
                                             TestIconTheme::svg("#ff8000")));
        ASSERT_TRUE(TestIconTheme::writeFile(system.path() + QStringLiteral("/elsewhere/broken.png"), "not an image"));
    }

    QTemporaryDir home, system;
};

TEST_F(DesktopIconsTest, EachIconComesFromWhereTheDesktopWouldTakeIt)
{
    DesktopIcons icons({home.path(), system.path()}, QString::fromLatin1(TestIconTheme::theme));
    const QString file = system.path() + QStringLiteral("/elsewhere/vantrel-file.svg");
    struct Case {
        const char *what;
        QString icon;
        QRgb colour; // 0: no image
        int side;    // the image's width and height
    };
    // clang-format off
    const Case cases[] = {
        {"an SVG only the inherited theme has, drawn at the size asked", QStringLiteral("vantrel-vector"), green, 96},
        {"the theme's own before hicolor's", QStringLiteral("vantrel-shared"), red, 48},
        {"hicolor, the user's folder before the system's", QStringLiteral("vantrel-bitmap"), cyan, 48},
        {"a name written as a file name", QStringLiteral("vantrel-bitmap.png"), cyan, 48},
        {"the pixmaps folder last", QStringLiteral("vantrel-legacy"), magenta, 20},
        {"an absolute path, an SVG drawn at the size asked", file, orange, 96},
        {"an absolute path that is no image", system.path() + QStringLiteral("/elsewhere/broken.png"), 0, 0},
        {"an absolute path to a folder", system.path() + QStringLiteral("/elsewhere"), 0, 0},
        {"an absolute path that does not exist", system.path() + QStringLiteral("/nothing.png"), 0, 0},
        {"a name no theme has", QStringLiteral("vantrel-nowhere"), 0, 0},
        {"a relative path out of the theme", QStringLiteral("../hicolor/48x48/apps/vantrel-bitmap"), 0, 0},
        {"a name with a folder", QStringLiteral("apps/vantrel-bitmap"), 0, 0},
        {"nothing", QString(), 0, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Asking for 96 tells the two kinds of image apart: drawings come back at 96, while PNGs
        // keep their own 48 or 20 pixels and are not scaled up.
        const QImage image = icons.image(c.icon, 96);
        if (c.colour == 0) {
            EXPECT_TRUE(image.isNull()) << c.what;
            continue;
        }
        // ASSERT ends the whole test at a missing image, whose size and pixels would mean nothing;
        // the EXPECTs let the remaining cases run.
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_EQ(image.size(), QSize(c.side, c.side)) << c.what;
        // A corner: the drawings' black centre square shows they were drawn, not filled.
        EXPECT_EQ(image.pixel(1, 1), c.colour) << c.what;
    }
    // Drawn at the size asked, a drawing's edges stay sharp: the inner square starts at a quarter.
    const QImage vector = icons.image(QStringLiteral("vantrel-vector"), 96);
    // The drawing is 16 units wide, so 96 pixels give 6 per unit: the black square from unit 4 to
    // 12 covers pixels 24 to 71. Pixel 23 is the last green one; a small image enlarged smoothly
    // would blend the two colours here.
    EXPECT_EQ(vector.pixel(23, 48), green);
    EXPECT_EQ(vector.pixel(24, 48), 0xff000000u);
}

TEST_F(DesktopIconsTest, LooksEachIconUpOnce)
{
    DesktopIcons icons({home.path(), system.path()}, QString::fromLatin1(TestIconTheme::theme));
    const QImage first = icons.image(QStringLiteral("vantrel-vector"), 64);
    ASSERT_FALSE(first.isNull());
    // This name has to be asked for before its PNG is written below, so that there is a miss to
    // remember.
    EXPECT_TRUE(icons.image(QStringLiteral("vantrel-nowhere"), 64).isNull());
    // Gone from the disk, found in the cache: nothing is read again, also not for a miss.
    ASSERT_TRUE(QDir(system.path() + QStringLiteral("/icons")).removeRecursively());
    // A fresh lookup would find this file in the pixmaps folder, as vantrel-legacy is found in the
    // first test; a null image below therefore shows that the earlier miss was kept.
    ASSERT_TRUE(TestIconTheme::writePng(system.path() + QStringLiteral("/pixmaps/vantrel-nowhere.png"), 20, red));
    // Copies of a QImage share their cacheKey() until one is changed, while a second decoding gets
    // a new key, so equal keys mean the stored image came back.
    EXPECT_EQ(icons.image(QStringLiteral("vantrel-vector"), 64).cacheKey(), first.cacheKey());
    EXPECT_TRUE(icons.image(QStringLiteral("vantrel-nowhere"), 64).isNull());
}

TEST_F(DesktopIconsTest, TwoLookupsWithTheirOwnThemesDoNotMix)
{
    DesktopIcons child({home.path(), system.path()}, QString::fromLatin1(TestIconTheme::theme));
    DesktopIcons plain({system.path()}, QStringLiteral("hicolor"));
    // The calls use the same names and size on both objects. With a shared cache keyed by name,
    // the second would answer red instead of yellow, and the fourth blue instead of cyan.
    EXPECT_EQ(child.image(QStringLiteral("vantrel-shared"), 48).pixel(1, 1), red);
    EXPECT_EQ(plain.image(QStringLiteral("vantrel-shared"), 48).pixel(1, 1), yellow);
    EXPECT_EQ(plain.image(QStringLiteral("vantrel-bitmap"), 48).pixel(1, 1), blue);
    EXPECT_EQ(child.image(QStringLiteral("vantrel-bitmap"), 48).pixel(1, 1), cyan);
}

// The ratio of 2 comes from QT_SCALE_FACTOR, set in guiApplication() before the application
// exists; 32 times 2 gives the 64.
TEST_F(DesktopIconsTest, IconsAreAskedAtTheScreensPixelRatio)
{
    // The views draw 32 points on 64 pixels.
    EXPECT_EQ(DesktopIcons::pixelSide(), 64);
}

TEST(DesktopIconsThemeTest, TheThemeIsTheOneTheDesktopsSettingsName)
{
    QTemporaryDir config;
    // Both settings files hold another key before the wanted one, gtk-theme-name here and Name
    // below, so taking the first value would fail.
    TestIconTheme::writeFile(config.path() + QStringLiteral("/gtk-3.0/settings.ini"),
                             "[Settings]\ngtk-theme-name=Adwaita\ngtk-icon-theme-name=Papirus-Dark\n");
    TestIconTheme::writeFile(config.path() + QStringLiteral("/kdeglobals"),
                             "[General]\nName=x\n\n[Icons]\nTheme=breeze-dark\n");
    const EnvironmentGuard guard({"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"});
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // This folder does not exist, which keeps the machine's own system-wide settings out of the
    // test.
    qputenv("XDG_CONFIG_DIRS", config.path().toUtf8() + "/none");
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_EQ(DesktopIcons::configuredTheme(), QStringLiteral("Papirus-Dark"));
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(DesktopIcons::configuredTheme(), QStringLiteral("breeze-dark"));
    // A theme name is a folder name, never a path.
    TestIconTheme::writeFile(config.path() + QStringLiteral("/kdeglobals"), "[Icons]\nTheme=../../etc\n");
    // The desktop is still KDE, but the value with slashes is refused and the GTK file's name is
    // used instead. The changed result also shows that this call read the files anew.
    EXPECT_EQ(DesktopIcons::configuredTheme(), QStringLiteral("Papirus-Dark"));
}

TEST(DesktopIconsThemeTest, WithoutAnAnnouncedThemeTheSettingsAreReadAtTheFirstLookupNotAtConstruction)
{
    QTemporaryDir config;
    const QString settings = config.path() + QStringLiteral("/gtk-3.0/settings.ini");
    const EnvironmentGuard guard({"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"});
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", config.path().toUtf8() + "/none");
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    TestIconTheme::writeFile(settings, "[Settings]\ngtk-icon-theme-name=Papirus\n");
    // The start makes the icons before it shows anything; the files are read when a lookup needs them.
    DesktopIcons icons;
    // The file changes between construction and the first lookup: an answer of Papirus would mean
    // the constructor had already read it.
    TestIconTheme::writeFile(settings, "[Settings]\ngtk-icon-theme-name=Papirus-Dark\n");
    EXPECT_EQ(icons.themeName(), QStringLiteral("Papirus-Dark"));
    // A change after the first answer has no effect, because the object keeps the name it found.
    TestIconTheme::writeFile(settings, "[Settings]\ngtk-icon-theme-name=Papirus\n");
    EXPECT_EQ(icons.themeName(), QStringLiteral("Papirus-Dark"));
    // An announced theme needs no files.
    EXPECT_EQ(DesktopIcons({}, QStringLiteral("Adwaita")).themeName(), QStringLiteral("Adwaita"));
}

} // namespace

TEST_F(DesktopIconsTest, AnApplicationWithoutAnIconGetsTheThemesGenericOneElseTheProgramsOwn)
{
    constexpr int side = 32;
    const QImage own =
        DesktopIcons({home.path(), system.path()}, QString::fromLatin1(TestIconTheme::theme)).genericImage(side);
    ASSERT_EQ(own.size(), QSize(side, side));
    // The program's drawing: a grey frame on transparency, nothing coloured.
    EXPECT_EQ(qAlpha(own.pixel(0, 0)), 0);
    const QRgb frame = own.pixel(side / 2, 5);
    EXPECT_GT(qAlpha(frame), 128);
    EXPECT_EQ(qRed(frame), qGreen(frame));
    EXPECT_EQ(qGreen(frame), qBlue(frame));

    ASSERT_TRUE(TestIconTheme::writePng(
        system.path() + QStringLiteral("/icons/hicolor/48x48/apps/application-x-executable.png"), 48, orange));
    // A new object starts without remembered lookups, so it can find the icon just written.
    DesktopIcons themed({home.path(), system.path()}, QString::fromLatin1(TestIconTheme::theme));
    EXPECT_EQ(themed.genericImage(side).pixel(1, 1), orange);
}
