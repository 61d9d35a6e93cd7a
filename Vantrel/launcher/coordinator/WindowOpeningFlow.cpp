// The waiting panel's run: its model and panel while a reopened application's new window is awaited.
#include "Vantrel/launcher/coordinator/WindowOpeningFlow.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/WindowOpeningPanel.h"
#include "Vantrel/launcher/panels/WindowOpeningView.h"

#include <QPointer>

namespace vantrel {

WindowOpeningFlow::WindowOpeningFlow(Platform platform, AppSettings &settings, WindowServices &windows, QObject *parent)
    : QObject(parent), m_platform(platform), m_settings(settings), m_windows(windows)
{
}

WindowOpeningFlow::~WindowOpeningFlow()
{
    // Nothing of the run is on the call stack now: the view goes before the model it shows.
    delete m_panel.release();
    delete m_model.release();
}

void WindowOpeningFlow::start(const RunningApplicationPtr &app, const Screen &screen)
{
    auto *model = new WindowOpeningModel(m_platform, m_windows.accessibility, m_windows.move, app, screen);
    m_model.reset(model);
    m_panel.reset(WindowOpeningPanel::make(m_platform.panelWindows, screen, m_settings, *model).release());
    const WindowOpeningView &view = WindowOpeningPanel::view(*m_panel);
    connect(&view, &WindowOpeningView::cancelClicked, this, &WindowOpeningFlow::finished);
    connect(&view, &WindowOpeningView::backClicked, this, [this, id = screen.displayID] { emit listRequested(id); });
    // The model's outcome ends the run only while the flow exists and still runs that model.
    const QPointer<WindowOpeningFlow> self(this);
    WindowOpeningPanel::attach(
        *model, m_platform.executor,
        [self](const WindowOpeningModel &current) { return self && self->m_model.get() == &current; },
        [self] {
            if (self)
                emit self->finished();
        });
    m_panel->show();
    model->start();
}

void WindowOpeningFlow::end()
{
    if (m_model) {
        m_model->cancel();
        m_model.reset();
    }
    if (m_panel) {
        m_panel->hide();
        m_panel->close();
        m_panel.reset();
    }
}

bool WindowOpeningFlow::isMoving() const
{
    return m_model && m_model->isMoving();
}

void WindowOpeningFlow::refreshLanguage()
{
    if (m_panel)
        m_panel->setWindowTitle(L10n::tr(QStringLiteral("Waiting for a new window")));
}

} // namespace vantrel
