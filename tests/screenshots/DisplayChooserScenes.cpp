// Scenes of the display chooser: one chooser panel on every display over the launcher icons.
#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/model/DisplayChooser.h"
#include "Vantrel/launcher/panels/DisplayChooserView.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "tests/screenshots/Scene.h"

namespace vantrel::screenshots {

namespace {

// The chooser on every display, all panels over one model, each marking its own display.
void choosers(SceneContext &context, const std::function<void(DisplayChooser &)> &arrange)
{
    // The scene context holds the model, so the reference stays usable by the views and panels
    // built over it after this function returns.
    auto &model = context.hold(std::make_unique<DisplayChooser>(context.screens));
    // The arrangement runs before the first view exists, so every chooser is built from a model
    // that already has its final highlight and error.
    arrange(model);
    int index = 1;
    for (const Screen &screen : context.screens) {
        // The icon panel of a display is made and kept before the chooser panel of the same
        // display, which is meant to lie over it.
        auto icon = std::make_unique<LauncherPanel>(context.platform.panelWindows, LauncherPanel::Style::nonActivating);
        LauncherPanelKinds::collapse(*icon, screen, context.settings, context.platform.displays);
        context.keep(std::move(icon));
        auto *view = new DisplayChooserView(model, screen.displayID);
        LauncherPanel &panel =
            context.keep(LauncherPanelKinds::makeDisplayChooserPanel(context.platform.panelWindows, screen, view));
        // The numbers follow the order of the screens and start at one: two displays give display1
        // and display2.
        context.cropAround(QStringLiteral("display%1").arg(index++), panel, 24);
    }
}

} // namespace

std::vector<Scene> displayChooserScenes()
{
    return {
        {QStringLiteral("display-chooser"),
         QStringLiteral("the display chooser on every display, the first highlighted"),
         [](SceneContext &context) { choosers(context, [](DisplayChooser &) {}); }},
        {QStringLiteral("display-chooser-error"),
         QStringLiteral("the chooser with the second display highlighted and an error under the list"),
         [](SceneContext &context) {
             // One step from the initial highlight, the first display, reaches the second. The
             // error is set after the step.
             choosers(context, [](DisplayChooser &model) {
                 model.step(1);
                 model.setError(
                     L10n::tr(QStringLiteral("This display is no longer connected. Show the launcher again.")));
             });
         }},
    };
}

} // namespace vantrel::screenshots
