// The launcher's controller: icon panels on every display, the expanded list, the display chooser,
// the waiting panel, and the application that was active before the launcher appeared.
#include "Vantrel/launcher/LauncherCoordinator.h"

#include "core/CursorDestination.h"
#include "core/LauncherPlacement.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/CursorMoveService.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/WindowOpeningModel.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/DisplayChooser.h"
#include "Vantrel/launcher/DisplayChooserView.h"
#include "Vantrel/launcher/LauncherIconButton.h"
#include "Vantrel/launcher/LauncherKeyMonitor.h"
#include "Vantrel/launcher/LauncherModel.h"
#include "Vantrel/launcher/LauncherPanel.h"
#include "Vantrel/launcher/LauncherPanelKinds.h"
#include "Vantrel/launcher/LauncherPanelLayout.h"
#include "Vantrel/launcher/LauncherView.h"
#include "Vantrel/launcher/SearchField.h"
#include "Vantrel/launcher/WindowOpeningPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <malloc.h>

#include <cstdio>
#include <set>

namespace vantrel {

namespace {

// Each display number once, from the first screen that has it: a second screen with the same
// number (0 when the system gave none) would otherwise take the first one's panel.
std::vector<Screen> distinctScreens(std::vector<Screen> screens)
{
    std::set<std::uint32_t> seen;
    std::erase_if(screens, [&](const Screen &screen) { return !seen.insert(screen.displayID).second; });
    return screens;
}

// Enough for an icon or the list on each display of most desks.
constexpr std::size_t panelsKept = 6;

std::optional<LauncherPosition> savedPosition(const LauncherPositions &positions, const QString &key)
{
    if (const auto it = positions.find(key); it != positions.end())
        return it->second;
    return std::nullopt;
}

} // namespace

void LauncherCoordinator::LaterDeleter::operator()(QObject *object) const
{
    if (object)
        object->deleteLater();
}

LauncherCoordinator::LauncherCoordinator(Platform platform, PermissionService &permissions, AppSettings &settings,
                                         WindowServices &windows, QObject *parent)
    : QObject(parent),
      m_platform(platform),
      m_permissions(permissions),
      m_settings(settings),
      m_windows(windows),
      m_panelPool(platform.panelWindows, panelsKept)
{
    // Until something is shown, other programs' title changes have nobody to tell.
    m_platform.workspace.followWindowChanges(false);
    applyPreferences(settings.preferences());
    const QMetaObject::Connection connection = connect(&settings, &AppSettings::preferencesChanged, this,
                                                       [this] { applyPreferences(m_settings.preferences()); });
    m_preferenceObserver = Subscription([connection] { QObject::disconnect(connection); });
    connect(&windows.returns, &WindowReturnService::isRestoringChanged, this, [this](bool restoring) {
        if (!restoring && m_expandedID)
            windowOperationEnded(*m_expandedID);
    });
}

LauncherCoordinator::~LauncherCoordinator()
{
    m_preferenceObserver.reset();
    removeKeyMonitor();
    // Nothing of the launcher is on the call stack now: everything goes at once, the views
    // before the models they show.
    const auto now = [](auto &pointer) { delete pointer.release(); };
    now(m_openingPanel);
    now(m_openingModel);
    for (auto &panel : m_selectionPanels)
        now(panel);
    now(m_displaySelection);
    for (auto &[id, panel] : m_panels)
        now(panel);
    for (auto &[id, model] : m_models) {
        model->cancelListingAndPreviews();
        now(model);
    }
}

bool LauncherCoordinator::isMoving() const
{
    if (m_windows.returns.isRestoring())
        return true;
    for (const auto &[id, model] : m_models) {
        if (model->isMoving())
            return true;
    }
    return m_openingModel && m_openingModel->isMoving();
}

bool LauncherCoordinator::isShown() const
{
    return !m_panels.empty() || !m_selectionPanels.empty() || m_openingPanel;
}

bool LauncherCoordinator::isWaiting() const
{
    return bool(m_openingPanel);
}

LauncherModel *LauncherCoordinator::expandedModel() const
{
    if (!m_expandedID)
        return nullptr;
    const auto it = m_models.find(*m_expandedID);
    return it == m_models.end() ? nullptr : it->second.get();
}

LauncherPanel *LauncherCoordinator::panel(std::uint32_t displayID) const
{
    const auto it = m_panels.find(displayID);
    return it == m_panels.end() ? nullptr : it->second.get();
}

std::vector<std::uint32_t> LauncherCoordinator::panelDisplayIDs() const
{
    std::vector<std::uint32_t> ids;
    for (const auto &[id, panel] : m_panels)
        ids.push_back(id);
    return ids;
}

std::vector<LauncherPanel *> LauncherCoordinator::selectionPanels() const
{
    std::vector<LauncherPanel *> panels;
    for (const auto &panel : m_selectionPanels)
        panels.push_back(panel.get());
    return panels;
}

LauncherPanel *LauncherCoordinator::keyPanel() const
{
    return m_keyPanel;
}

std::optional<Screen> LauncherCoordinator::screen(std::uint32_t id) const
{
    for (const Screen &screen : m_platform.displays.screens()) {
        if (screen.displayID == id)
            return screen;
    }
    return std::nullopt;
}

void LauncherCoordinator::applyPreferences(const LauncherPreferences &preferences)
{
    for (const Screen &screen : distinctScreens(m_platform.displays.screens())) {
        LauncherPanel *shown = panel(screen.displayID);
        if (!shown)
            continue;
        const bool expanded = m_expandedID == screen.displayID;
        const QString key = DisplayKey::preferenceKey(screen, m_platform.displays);
        shown->setAlpha(expanded ? 1.0 : preferences.opacity);
        const Size size = shown->frame().size();
        const LauncherPanelKind kind = expanded ? LauncherPanelKind::list : LauncherPanelKind::icon;
        const auto saved = savedPosition(expanded ? preferences.listPositions : preferences.iconPositions, key);
        shown->setFrame(Rect(
            LauncherPanelLayout::origin(kind, screen.visibleFrame, size, saved, shown->pixelRatio(screen.visibleFrame)),
            size));
        shown->update();
    }
}

void LauncherCoordinator::show(bool forceSelection, bool moveCursor)
{
    if (isMoving())
        return;
    // Showing again while shown keeps the application from before the first showing.
    RunningApplicationPtr previous =
        !m_panels.empty() || m_openingPanel ? m_previousApplication : m_platform.workspace.frontmostApplication();
    hide();
    m_previousApplication = std::move(previous);
    m_permissions.refresh();
    if (!m_saidNoWindowManager && !m_platform.workspace.hasWindowManager()) {
        // Once per run: the list says it each time it opens.
        m_saidNoWindowManager = true;
        std::fprintf(stderr, "Vantrel: %s\n", qPrintable(LauncherModel::noWindowManagerText()));
    }

    const std::vector<Screen> screens = m_platform.displays.screens();
    std::optional<std::uint32_t> listID;
    if (!forceSelection) {
        QStringList keys;
        for (const Screen &screen : screens)
            keys.append(DisplayKey::preferenceKey(screen, m_platform.displays));
        if (const auto index = CursorDestinationPolicy::index(m_settings.cursorDestination().displayKey, keys))
            listID = screens[std::size_t(*index)].displayID;
    }
    // The list's panel shows first at the list's size: no icon is drawn there only to be replaced.
    for (const Screen &screen : distinctScreens(screens)) {
        LauncherPanel *created = m_panelPool.take(screen.displayID);
        m_panels.emplace(screen.displayID, LaterPtr<LauncherPanel>(created));
        if (screen.displayID == listID)
            continue;
        collapse(*created, screen);
        created->show();
    }
    installKeyMonitor();

    if (listID) {
        openList(*listID, false, moveCursor);
        // The list could not open there: that display shows its icon like the others.
        LauncherPanel *shown = panel(*listID);
        const std::optional<Screen> target = screen(*listID);
        if (shown && target && !shown->isVisible()) {
            collapse(*shown, *target);
            shown->show();
        }
        return;
    }
    showDisplaySelection(std::nullopt);
}

void LauncherCoordinator::hide()
{
    if (isMoving())
        return;
    m_returnAfterDisplaySelection = false;
    m_displaysChangedWhileMoving = false;
    if (m_openingModel) {
        m_openingModel->cancel();
        m_openingModel.reset();
    }
    if (m_openingPanel)
        closePanel(std::move(m_openingPanel));
    dismissDisplaySelection();
    for (auto &[id, model] : m_models)
        model->cancelListingAndPreviews();
    m_models.clear();
    for (auto &[id, shown] : m_panels)
        releasePanel(std::move(shown), id);
    m_panels.clear();
    m_expandedID.reset();
    removeKeyMonitor();
    m_platform.workspace.followWindowChanges(false);
}

void LauncherCoordinator::closeLauncher()
{
    if (m_openingModel) {
        hide();
        return;
    }
    const RunningApplicationPtr previous = m_previousApplication;
    hide();
    if (previous && previous->processIdentifier() != m_platform.workspace.ownProcessIdentifier())
        previous->activate();
}

void LauncherCoordinator::returnWindows()
{
    if (isMoving())
        return;
    m_windows.returns.prune();
    if (m_windows.returns.count() < 1)
        return;
    if (LauncherModel *model = expandedModel()) {
        model->returnWindows();
        return;
    }
    show(false, false);
    if (LauncherModel *model = expandedModel())
        model->returnWindows();
    else if (m_displaySelection)
        m_returnAfterDisplaySelection = true;
}

void LauncherCoordinator::displaysChanged()
{
    if ((m_panels.empty() && !m_openingPanel) || m_openingModel)
        return;
    if (isMoving()) {
        // The panels may stand on a display that is gone: rebuilt once the operation ends.
        m_displaysChangedWhileMoving = true;
        return;
    }
    m_displaysChangedWhileMoving = false;
    const RunningApplicationPtr previous = m_previousApplication;
    show(bool(m_displaySelection), false);
    m_previousApplication = previous;
}

bool LauncherCoordinator::takeKeyboard()
{
    LauncherPanel *wanted = !m_selectionPanels.empty() ? m_selectionPanels.front().get()
                            : m_expandedID             ? panel(*m_expandedID)
                                                       : nullptr;
    if (!wanted || !wanted->acceptsKeys() || holdsKeyboard())
        return false;
    makeKey(*wanted);
    if (m_expandedID && wanted == panel(*m_expandedID))
        focusSearchField(*m_expandedID);
    return true;
}

bool LauncherCoordinator::holdsKeyboard() const
{
    return m_keyPanel && m_keyPanel->isActiveWindow();
}

void LauncherCoordinator::windowOperationEnded(std::uint32_t id)
{
    if (isMoving())
        return;
    // The move activated the window's application; a warning or an error stays on screen and
    // Esc must still reach the list.
    LauncherModel *model = expandedModel();
    LauncherPanel *list = panel(id);
    // Asked even when the list seems to hold it: the program learns of a lost focus a moment late.
    if (model && list && m_expandedID == id && model->error()) {
        makeKey(*list);
        focusSearchField(id);
    }
    if (m_displaysChangedWhileMoving) {
        // After the model has published its result and the owner's hooks have run.
        const QPointer<LauncherCoordinator> self(this);
        m_platform.executor.post([self] {
            if (self && self->m_displaysChangedWhileMoving)
                self->displaysChanged();
        });
    }
}

void LauncherCoordinator::refreshLanguage()
{
    for (const auto &[id, shown] : m_panels) {
        if (QWidget *content = shown->content()) {
            for (LauncherIconButton *button :
                 content->findChildren<LauncherIconButton *>(QString(), Qt::FindDirectChildrenOnly))
                button->refreshLanguage();
        }
    }
    for (const auto &chooser : m_selectionPanels) {
        if (auto *view = qobject_cast<DisplayChooserView *>(chooser->content()))
            view->refreshLanguage();
    }
    if (m_openingPanel)
        m_openingPanel->setWindowTitle(L10n::tr(QStringLiteral("Waiting for a new window")));
}

void LauncherCoordinator::prepare()
{
    if (isShown())
        return;
    // What a listing keeps between showings: process start times, desktop entries, icons. The
    // rest (windows, titles) is read at each showing anyway.
    for (const RunningApplicationPtr &app : m_platform.workspace.runningApplications()) {
        if (app && app->activationPolicy() == ActivationPolicy::regular)
            app->icon();
    }
    // The replies read on the way are freed; the heap gives their pages back rather than keep them.
    malloc_trim(0);
}

void LauncherCoordinator::collapse(LauncherPanel &panel, const Screen &screen)
{
    const QPointer<LauncherCoordinator> self(this);
    const std::uint32_t id = screen.displayID;
    LauncherPanelKinds::collapse(panel, screen, m_settings, m_platform.displays, [self, id] {
        if (self)
            self->openList(id, true, true);
    });
}

void LauncherCoordinator::openList(std::uint32_t id, bool remember, bool moveCursor)
{
    const std::optional<Screen> target = screen(id);
    LauncherPanel *shown = panel(id);
    if (!target || !shown || !m_platform.displays.isActive(id)) {
        if (!m_displaySelection)
            showDisplaySelection(std::nullopt);
        if (m_displaySelection)
            m_displaySelection->setError(
                L10n::tr(QStringLiteral("This display is no longer connected. Show the launcher again.")));
        return;
    }
    // Refused while a window is moved: the list stays where it is, the rest still happens.
    expand(id, false);
    if (moveCursor) {
        try {
            CursorMoveService::move(m_platform.displays, m_platform.pointer, *target, shown->frame());
        } catch (const VantrelError &error) {
            if (m_displaySelection)
                m_displaySelection->setError(error.message());
            else
                showDisplaySelection(error.message());
            if (!m_selectionPanels.empty())
                makeKey(*m_selectionPanels.front());
            return;
        }
    }
    if (remember)
        m_settings.rememberDisplay(*target);
    dismissDisplaySelection();
    // Expanding made the list key already, unless it was refused or the list takes no keys.
    if (m_keyPanel != shown)
        makeKey(*shown);
    if (m_returnAfterDisplaySelection) {
        m_returnAfterDisplaySelection = false;
        if (const auto it = m_models.find(id); it != m_models.end())
            it->second->returnWindows();
    }
}

void LauncherCoordinator::expand(std::uint32_t id, bool dismissSelection)
{
    if (isMoving())
        return;
    const std::optional<Screen> target = screen(id);
    LauncherPanel *shown = panel(id);
    if (!target || !shown)
        return;
    if (dismissSelection)
        dismissDisplaySelection();
    for (auto &[modelID, model] : m_models)
        model->cancelListingAndPreviews();
    // The display that showed the list shows its icon again; the others show theirs already.
    if (m_expandedID && *m_expandedID != id) {
        if (const std::optional<Screen> previous = screen(*m_expandedID)) {
            if (LauncherPanel *icon = panel(previous->displayID))
                collapse(*icon, *previous);
        }
    }
    m_models.clear();
    m_expandedID = id;
    // The window manager maps the list while its model and view are made.
    LauncherPanelKinds::shapeAsList(*shown, *target, m_settings, m_platform.displays);
    makeKey(*shown);
    // Mapped first: what changed while nothing was shown is read with the listing.
    m_platform.workspace.followWindowChanges(true);

    auto *model = new LauncherModel(m_platform, *target, m_permissions, m_settings, m_windows);
    m_models.emplace(id, LaterPtr<LauncherModel>(model));
    const QPointer<LauncherCoordinator> self(this);
    const QPointer<LauncherModel> weakModel(model);
    const QPointer<LauncherPanel> weakPanel(shown);
    model->showPermissions = [self] {
        if (self && self->showPermissions) {
            const auto hook = self->showPermissions;
            hook();
        }
    };
    model->onReturnComplete = [self, weakPanel, id] {
        if (!self)
            return;
        // The list takes the keyboard again while it is still the one shown; a panel that went
        // back to the pool stays hidden, and the program comes forward on its own.
        if (weakPanel && self->panel(id) == weakPanel && self->m_expandedID == id) {
            self->makeKey(*weakPanel);
            return;
        }
        Workspace &workspace = self->m_platform.workspace;
        if (const RunningApplicationPtr own = workspace.application(workspace.ownProcessIdentifier()))
            own->activate();
    };
    model->openWindowlessApp = [self, id](const RunningApp &app) {
        if (self)
            self->openWindowlessApp(app, id);
    };
    connect(model, &LauncherModel::isMovingChanged, this, [this, weakModel, id] {
        if (weakModel && !weakModel->isMoving())
            windowOperationEnded(id);
    });
    model->onSuccess = [self, weakModel] {
        if (!self)
            return;
        // The moved window's application stays in front: hidden without re-activation.
        self->m_platform.executor.post([self, weakModel] {
            if (self && weakModel && self->expandedModel() == weakModel)
                self->hide();
        });
    };

    // Loading before a view shows it: a kept view leaves its rows alone under the loading state.
    model->refresh();
    // The display's list from the last showing serves again with its rows.
    LauncherView *view = m_listViews[id];
    if (view && shown->content() == view) {
        view->setModel(*model);
    } else {
        view = new LauncherView(
            m_settings, *model, m_permissions,
            [self, id] {
                if (self)
                    self->dragFinished(id);
            },
            [self] {
                if (self)
                    self->closeLauncher();
            });
        m_listViews[id] = view;
    }
    LauncherPanelKinds::setListContent(*shown, view);
    m_platform.executor.post([self, id, weakPanel] {
        if (!self || self->m_expandedID != id || !weakPanel || self->m_keyPanel != weakPanel)
            return;
        // The keyboard is the list's, or still on its way there (the window system activates
        // later): no other window of the program took it meanwhile.
        const QWidget *active = QApplication::activeWindow();
        if (!active || active == weakPanel)
            self->focusSearchField(id);
    });
}

void LauncherCoordinator::focusSearchField(std::uint32_t id)
{
    LauncherPanel *shown = panel(id);
    if (auto *view = shown ? qobject_cast<LauncherView *>(shown->content()) : nullptr)
        view->focusSearchField();
}

void LauncherCoordinator::dragFinished(std::uint32_t id)
{
    LauncherPanel *shown = panel(id);
    if (!shown || isMoving())
        return;
    const std::optional<Screen> target = screen(id);
    if (!target)
        return;
    const Rect frame = shown->frame();
    shown->setFrameOrigin(LauncherPlacement::constrained(frame.origin(), frame.size(), target->visibleFrame));
    m_settings.savePosition(shown->frame(), *target, true);
}

void LauncherCoordinator::showDisplaySelection(const std::optional<QString> &error)
{
    const std::vector<Screen> screens = m_platform.displays.screens();
    if (screens.empty())
        return;
    // One chooser at a time: the panels of an open one would otherwise stay behind.
    dismissDisplaySelection();
    m_displaySelection.reset(new DisplayChooser(screens));
    m_displaySelection->setError(error);
    const QPointer<LauncherCoordinator> self(this);
    m_displaySelection->select = [self](std::uint32_t id) {
        if (self)
            self->openList(id, true, true);
    };
    m_displaySelection->cancel = [self] {
        if (self)
            self->closeLauncher();
    };
    for (const Screen &screen : screens) {
        auto *view = new DisplayChooserView(*m_displaySelection, screen.displayID);
        m_selectionPanels.emplace_back(
            LauncherPanelKinds::makeDisplayChooserPanel(m_platform.panelWindows, screen, view).release());
        m_selectionPanels.back()->show();
    }
    makeKey(*m_selectionPanels.front());
}

void LauncherCoordinator::dismissDisplaySelection()
{
    if (m_displaySelection) {
        m_displaySelection->select = nullptr;
        m_displaySelection->cancel = nullptr;
        m_displaySelection.reset();
    }
    for (auto &chooser : m_selectionPanels)
        closePanel(std::move(chooser));
    m_selectionPanels.clear();
}

void LauncherCoordinator::openWindowlessApp(const RunningApp &app, std::uint32_t id)
{
    if (isMoving())
        return;
    const std::optional<Screen> target = screen(id);
    if (!target)
        return;
    const RunningApplicationPtr running = m_platform.workspace.application(app.processID);
    if (!running || running->isTerminated())
        return;
    hide();
    // The new window is awaited and moved: its states are followed as they change.
    m_platform.workspace.followWindowChanges(true);

    auto *model = new WindowOpeningModel(m_platform, m_windows.accessibility, m_windows.move, running, *target);
    m_openingModel.reset(model);
    const QPointer<LauncherCoordinator> self(this);
    auto cancel = [self] {
        if (self)
            self->hide();
    };
    // Back to the list on the destination display, without moving the pointer or remembering it.
    auto showList = [self, id] {
        if (!self)
            return;
        self->show(false, false);
        if (self && self->screen(id))
            self->openList(id, false, false);
    };
    m_openingPanel.reset(
        WindowOpeningPanel::make(m_platform.panelWindows, *target, m_settings, *model, cancel, showList).release());
    WindowOpeningPanel::attach(
        *model, m_platform.executor,
        [self](const WindowOpeningModel &current) { return self && self->m_openingModel.get() == &current; }, cancel);
    m_openingPanel->show();
    model->start();
}

void LauncherCoordinator::makeKey(LauncherPanel &panel)
{
    panel.show();
    panel.raise();
    if (!panel.acceptsKeys())
        return;
    m_keyPanel = &panel;
    panel.activate();
}

void LauncherCoordinator::releasePanel(LaterPtr<LauncherPanel> panel, std::uint32_t displayID)
{
    if (!panel)
        return;
    if (m_keyPanel == panel.get())
        m_keyPanel = nullptr;
    m_panelPool.giveBack(panel.release(), displayID);
}

void LauncherCoordinator::closePanel(LaterPtr<LauncherPanel> panel)
{
    if (!panel)
        return;
    if (m_keyPanel == panel.get())
        m_keyPanel = nullptr;
    panel->hide();
    panel->close();
}

void LauncherCoordinator::installKeyMonitor()
{
    const QPointer<LauncherCoordinator> self(this);
    // The monitor may be dropped from inside its own handler (Esc closes the launcher): it stops
    // at once, leaves the application's filters at once and is released on a later turn.
    const auto active = std::make_shared<bool>(true);
    auto *monitor = new LauncherKeyMonitor(
        [self, active](const LauncherKey &key) { return *active && self && self->handleKeyDown(key); });
    m_keyMonitor = std::shared_ptr<void>(monitor, [active](void *released) {
        *active = false;
        auto *object = static_cast<LauncherKeyMonitor *>(released);
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(object);
        object->deleteLater();
    });
}

bool LauncherCoordinator::handleKeyDown(const LauncherKey &key)
{
    using Kind = LauncherKeyAction::Kind;
    if (DisplayChooser *chooser = m_displaySelection.get()) {
        LauncherKeyContext context;
        context.chooserOpen = true;
        context.isMoving = isMoving();
        const LauncherKeyAction action = LauncherKeyHandling::handleKeyDown(key, context);
        // Each action may release the chooser (choosing opens the list, cancelling hides).
        switch (action.kind) {
        case Kind::closeLauncher:
            closeLauncher();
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
        return action.consumed;
    }

    LauncherModel *model = expandedModel();
    LauncherPanel *list = m_expandedID ? panel(*m_expandedID) : nullptr;
    if (!model || !list)
        return false;
    const bool listIsKey = list->isActiveWindow() && m_keyPanel == list;
    auto *view = qobject_cast<LauncherView *>(list->content());
    const bool composing = view && LauncherKeyMonitor::isComposing(&view->searchField());
    const LauncherKeyAction action =
        LauncherKeyHandling::handleKeyDown(key, LauncherKeyHandling::listContext(*model, listIsKey, composing));
    if (action.kind == Kind::closeLauncher)
        closeLauncher();
    else
        LauncherKeyHandling::performOnList(action, *model);
    return action.consumed;
}

void LauncherCoordinator::removeKeyMonitor()
{
    m_keyMonitor.reset();
}

} // namespace vantrel
