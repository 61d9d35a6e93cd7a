// Routes the key presses of a shown launcher to the display chooser, the expanded list or closing.
#include "Vantrel/launcher/coordinator/LauncherKeyRouter.h"

#include "Vantrel/launcher/coordinator/LauncherCoordinator.h"
#include "Vantrel/launcher/coordinator/LauncherKeyMonitor.h"
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/model/DisplayChooser.h"
#include "Vantrel/launcher/model/LauncherKeyHandling.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"

#include <QCoreApplication>

namespace vantrel {

LauncherKeyRouter::LauncherKeyRouter(LauncherCoordinator &coordinator, QObject *parent)
    : QObject(parent), m_coordinator(coordinator)
{
}

LauncherKeyRouter::~LauncherKeyRouter()
{
    // Stopping here clears the flag that the handler tests before it uses `this`, so a monitor
    // still waiting for its deferred deletion cannot call into a destroyed router.
    stop();
}

void LauncherKeyRouter::start()
{
    stop();
    // The monitor may be dropped from inside its own handler: it stops at once, leaves the
    // application's filters at once and is released on a later turn.
    const auto active = std::make_shared<bool>(true);
    // The flag is shared because the monitor runs a copy of this handler. After stop(), the copy
    // sees false and answers false, so the press passes on to the focused widget.
    auto *monitor = new LauncherKeyMonitor([this, active](const LauncherKey &key) { return *active && route(key); });
    // m_monitor is the sole owner, so resetting it runs this deleter immediately; only the
    // deletion of the object waits.
    m_monitor = std::shared_ptr<void>(monitor, [active](void *released) {
        *active = false;
        auto *object = static_cast<LauncherKeyMonitor *>(released);
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(object);
        // stop() can run beneath this object's own eventFilter (Esc leads to closeLauncher), where
        // a direct delete would destroy it while its method is still on the stack.
        object->deleteLater();
    });
}

void LauncherKeyRouter::stop()
{
    m_monitor.reset();
}

bool LauncherKeyRouter::route(const LauncherKey &key)
{
    using Kind = LauncherKeyAction::Kind;
    // An open chooser takes precedence: the list is not consulted, even for a press the chooser
    // leaves unconsumed.
    if (DisplayChooser *chooser = m_coordinator.displaySelection()) {
        LauncherKeyContext context;
        context.chooserOpen = true;
        context.isMoving = m_coordinator.isMoving();
        const LauncherKeyAction action = LauncherKeyHandling::handleKeyDown(key, context);
        // Each action may release the chooser (choosing opens the list, cancelling hides).
        switch (action.kind) {
        case Kind::closeLauncher:
            m_coordinator.closeLauncher();
            break;
        case Kind::confirm:
            chooser->confirm();
            break;
        case Kind::chooserStep:
            chooser->step(action.value);
            break;
        case Kind::chooseNumber:
            chooser->chooseNumber(action.value);
            break;
        default:
            break;
        }
        // The action is a local value, so it stays readable after the chooser is gone.
        return action.consumed;
    }

    const std::optional<std::uint32_t> &expandedID = m_coordinator.expandedID();
    LauncherModel *model = m_coordinator.expandedModel();
    LauncherPanel *list = expandedID ? m_coordinator.panel(*expandedID) : nullptr;
    if (!model || !list)
        return false;
    const bool listIsKey = list->isActiveWindow() && m_coordinator.keyPanel() == list;
    auto *view = qobject_cast<LauncherView *>(list->content());
    // Passing the list's own field avoids the null fallback to the application's focus widget.
    // Content that is not a LauncherView counts as not composing.
    const bool composing = view && LauncherKeyMonitor::isComposing(&view->searchField());
    const LauncherKeyAction action =
        LauncherKeyHandling::handleKeyDown(key, LauncherKeyHandling::listContext(*model, listIsKey, composing));
    // Closing needs the coordinator, whereas performOnList is given only the model.
    if (action.kind == Kind::closeLauncher)
        m_coordinator.closeLauncher();
    else
        LauncherKeyHandling::performOnList(action, *model);
    return action.consumed;
}

} // namespace vantrel
