// The waiting panel of a reopened application: its panel and view, and what its model's outcome hides.
#include "Vantrel/launcher/panels/WindowOpeningPanel.h"

#include "core/runtime/Executor.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "Vantrel/launcher/panels/WindowOpeningView.h"

#include <QPointer>

namespace vantrel::WindowOpeningPanel {

namespace {

using IsCurrent = std::function<bool(const WindowOpeningModel &)>;

void hideIfCurrent(const QPointer<WindowOpeningModel> &model, const IsCurrent &isCurrent,
                   const std::function<void()> &hide)
{
    if (model && isCurrent && isCurrent(*model) && hide)
        hide();
}

} // namespace

std::unique_ptr<LauncherPanel> make(PanelWindows &windows, const Screen &screen, AppSettings &settings,
                                    WindowOpeningModel &model)
{
    return LauncherPanelKinds::makeWaitingPanel(windows, screen, new WindowOpeningView(settings, model));
}

WindowOpeningView &view(const LauncherPanel &panel)
{
    return *qobject_cast<WindowOpeningView *>(panel.content());
}

void attach(WindowOpeningModel &model, Executor &executor, std::function<bool(const WindowOpeningModel &)> isCurrent,
            std::function<void()> hide)
{
    const QPointer<WindowOpeningModel> weakModel(&model);
    QObject::connect(&model, &WindowOpeningModel::cancelled, &model,
                     [weakModel, isCurrent, hide] { hideIfCurrent(weakModel, isCurrent, hide); });
    // The moved window's activation settles first; hiding inside the model's own report would
    // also drop the model from within its signal.
    QObject::connect(&model, &WindowOpeningModel::succeeded, &model, [weakModel, isCurrent, hide, &executor] {
        executor.post([weakModel, isCurrent, hide] { hideIfCurrent(weakModel, isCurrent, hide); });
    });
}

} // namespace vantrel::WindowOpeningPanel
