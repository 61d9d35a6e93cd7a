// The program's windows on two displays that Qt scales differently (1x and 2x), in English and
// Japanese: each opens inside the work area of the monitor the pointer is on, labels whole.
#include "Vantrel/launcher/panels/DesktopCoordinates.h"
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/launcher/tests/PanelFit.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vantrel::test {
namespace {

TEST(ShellWindowsScaleTest, EveryWindowFitsTheWorkAreaOfItsMonitor)
{
    useMixedScaleScreens();
    ShellTestWorld world;
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_EQ(QGuiApplication::screens().at(1)->devicePixelRatio(), 2.0);
    world.delegate->launch();
    const Rect primaryRoot = world.desktop.panelWindows().primaryRootFrame();
    for (const AppLanguagePreference language : {AppLanguagePreference::english, AppLanguagePreference::japanese}) {
        world.services->settings.setLanguagePreference(language);
        // Main: 1920 x 1055 at 1x. Side: 1440 x 875 points at 2x, so 720 x 437.5 logical pixels.
        for (const Screen &screen : world.desktop.displays().screens()) {
            SCOPED_TRACE(testing::Message() << screen.localizedName.toStdString() << ", language " << int(language));
            const QRect area = DesktopCoordinates::toQt(screen.visibleFrame, primaryRoot);
            QCursor::setPos(area.center());
            world.delegate->handlers().showSettings();
            world.delegate->handlers().showHelp();
            world.delegate->handlers().showAbout();
            const ShellWindows &windows = world.delegate->windows();
            for (QWidget *window :
                 {static_cast<QWidget *>(windows.settingsWindow()), static_cast<QWidget *>(windows.helpWindow()),
                  static_cast<QWidget *>(windows.aboutWindow())}) {
                ASSERT_NE(window, nullptr);
                SCOPED_TRACE(window->objectName().toStdString());
                QCoreApplication::processEvents();
                EXPECT_TRUE(window->isVisible());
                EXPECT_TRUE(fitsWhole(*window, area));
            }
        }
    }
}

} // namespace
} // namespace vantrel::test
