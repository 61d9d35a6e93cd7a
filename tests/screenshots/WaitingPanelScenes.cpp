// Scenes of the waiting panel: waiting for a reopened application's window, moving it, and a time-out.
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/WindowOpeningPanel.h"
#include "tests/screenshots/Scene.h"

namespace vantrel::screenshots {

namespace {

// Stages the waiting panel in three states without waiting in real time. For each scene,
// waitingScene builds a WaitingWorld, lets the scene's drive callback advance the simulated clock,
// and only then makes the panel, so the panel starts from a model already in the wanted state. The
// model runs on the simulated desktop, while the panel is made with the context's own platform,
// screen and settings.
constexpr std::uint32_t simDisplay = 1;
constexpr std::int32_t appPid = 701;

// A windowless application on a simulated display named like the real one, and the request for its
// window, driven by the simulated clock to the state the scene shows.
struct WaitingWorld {
    // The display is added before the model is built because the model is given the first screen.
    // The application's reopen behaviour is likewise set before start().
    explicit WaitingWorld(const QString &displayName)
    {
        desktop.displays().add({simDisplay, displayName, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, QUuid::createUuid()});
        app.appIcon = sampleIcon(app.name, QColor(60, 140, 220));
        // The window never comes from the application itself: the moving scene adds one by hand,
        // and the time-out scene goes without.
        app.reopen = sim::SimApp::Reopen::answersOnly;
        model = std::make_unique<WindowOpeningModel>(desktop.platform(), windows.accessibility, windows.move,
                                                     desktop.workspace().application(appPid),
                                                     desktop.displays().screens().front());
        model->start();
    }
    ~WaitingWorld()
    {
        // The model goes first, then the clock runs for up to 30 simulated seconds under a
        // condition that is never met, so work still scheduled can finish while the desktop
        // exists.
        model.reset();
        desktop.clock().runUntil([] { return false; }, 30);
    }

    // The order of these members matters: app refers into desktop, windows is built from its
    // platform, and model uses both. Destruction runs in reverse.
    sim::SimDesktop desktop;
    sim::SimApp &app = desktop.workspace().addApp(appPid, QStringLiteral("Text Editor"));
    WindowServices windows{desktop.platform()};
    std::unique_ptr<WindowOpeningModel> model;
};

Scene waitingScene(const QString &name, const QString &description, std::function<void(WaitingWorld &)> drive)
{
    // drive is captured by value because the callback runs after waitingScene has returned. The
    // context holds the world because the panel is made from its model, and a local world would
    // end with the callback.
    return {name, description, [drive](SceneContext &context) {
                const Screen &screen = context.screens.front();
                WaitingWorld &world = context.hold(std::make_unique<WaitingWorld>(screen.localizedName));
                drive(world);
                auto panel =
                    WindowOpeningPanel::make(context.platform.panelWindows, screen, context.settings, *world.model);
                context.cropAround(QStringLiteral("panel"), context.keep(std::move(panel)), 24);
            }};
}

} // namespace

std::vector<Scene> waitingPanelScenes()
{
    return {
        waitingScene(QStringLiteral("waiting-panel"),
                     QStringLiteral("waiting for a reopened application's new window, near the bottom of the display"),
                     [](WaitingWorld &world) { world.desktop.clock().runUntil([] { return false; }, 1); }),
        waitingScene(QStringLiteral("waiting-panel-moving"), QStringLiteral("the new window is being moved"),
                     [](WaitingWorld &world) {
                         world.desktop.clock().runUntil([] { return false; }, 0.5);
                         world.app.addWindow({100, 100, 800, 600}, QStringLiteral("Untitled"));
                         // Stops at the first moment the model reports the move, so the picture
                         // catches it in progress; 5 simulated seconds is the upper bound.
                         world.desktop.clock().runUntil([&] { return world.model->isMoving(); }, 5);
                     }),
        waitingScene(
            QStringLiteral("waiting-panel-timeout"),
            QStringLiteral("no window came within the limit: the text and the way back to the list"),
            [](WaitingWorld &world) { world.desktop.clock().runUntil([&] { return !world.model->isWaiting(); }, 10); }),
    };
}

} // namespace vantrel::screenshots
