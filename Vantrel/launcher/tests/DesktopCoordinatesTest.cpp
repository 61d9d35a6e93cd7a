// Screen coordinates to Qt's and back on two screens, the second scaled by Qt to twice the size
// (as QT_SCREEN_SCALE_FACTORS or Xft.dpi scale an X11 screen): points stay root pixels.
#include "Vantrel/launcher/panels/DesktopCoordinates.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace vantrel {
namespace {

// Its own application: the screens are chosen before it exists.
QGuiApplication &scaledApplication()
{
    if (auto *existing = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return *existing;
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + VANTREL_TWO_SCREENS);
    qputenv("QT_SCREEN_SCALE_FACTORS", "1;2");
    static int argc = 1;
    static char name[] = "vantrel-coordinates-test";
    static char *argv[] = {name, nullptr};
    return *new QGuiApplication(argc, argv);
}

class DesktopCoordinatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scaledApplication();
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::screens().at(1)->geometry(), QRect(1920, 0, 1280, 720));
    }
    // The primary display in root pixels: screen coordinates have their origin at its bottom-left.
    const Rect primary{0, 0, 1920, 1080};
};

TEST_F(DesktopCoordinatesTest, RectanglesBothWays)
{
    struct Row {
        const char *name;
        Rect screen;
        QRect qt;
    };
    const std::vector<Row> rows{
        {"unscaled primary: y flips at its height", {928, 80, 64, 64}, {928, 936, 64, 64}},
        {"primary's lower-left corner", {0, 0, 560, 640}, {0, 440, 560, 640}},
        // Root (2000, 1000) on the second screen: 80 and 1000 pixels from its origin, halved.
        {"scaled screen", {2000, 16, 64, 64}, {1960, 500, 32, 32}},
        {"scaled screen's origin", {1920, 1080 - 560, 560, 560}, {1920, 0, 280, 280}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesktopCoordinates::toQt(row.screen, primary), row.qt);
        EXPECT_EQ(DesktopCoordinates::fromQt(row.qt, primary), row.screen);
    }
}

TEST_F(DesktopCoordinatesTest, PointsFromQt)
{
    EXPECT_EQ(DesktopCoordinates::pointFromQt({928, 936}, primary), (Point{928, 144}));
    EXPECT_EQ(DesktopCoordinates::pointFromQt({1960, 500}, primary), (Point{2000, 80}));
    // A primary display elsewhere on the root moves the origin with it.
    EXPECT_EQ(DesktopCoordinates::pointFromQt({100, 100}, Rect(50, 20, 800, 600)), (Point{50, 520}));
}

TEST_F(DesktopCoordinatesTest, PlacesOffEveryScreenAreUnscaled)
{
    EXPECT_EQ(DesktopCoordinates::toQt({-500, 2000, 64, 64}, primary), QRect(-500, -1064 + 80, 64, 64));
    EXPECT_EQ(DesktopCoordinates::fromQt(QRect(-500, -984, 64, 64), primary), Rect(-500, 2000, 64, 64));
}

} // namespace
} // namespace vantrel
