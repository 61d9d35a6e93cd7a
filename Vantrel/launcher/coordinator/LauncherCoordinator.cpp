// The launcher's controller: icon panels on every display, the expanded list, the display chooser,
// the waiting panel, and the application that was active before the launcher appeared.
#include "Vantrel/launcher/coordinator/LauncherCoordinator.h"

#include "core/CursorDestination.h"
#include "core/LauncherPlacement.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/CursorMoveService.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/coordinator/LauncherKeyRouter.h"
#include "Vantrel/launcher/coordinator/WindowOpeningFlow.h"
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/model/DisplayChooser.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/launcher/panels/DisplayChooserView.h"
#include "Vantrel/launcher/panels/LauncherIconButton.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "Vantrel/launcher/panels/LauncherPanelLayout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QWindow>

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

// After a closing's deferred deletions; long enough that a quick reopening usually comes first.
constexpr double memoryReleaseDelay = 1.0;

std::optional<LauncherPosition> savedPosition(const LauncherPositions &positions, const QString &key)
{
    if (const auto it = positions.find(key); it != positions.end())
        return it->second;
    return std::nullopt;
}

} // namespace

LauncherCoordinator::LauncherCoordinator(Platform platform, PermissionService &permissions, AppSettings &settings,
                                         WindowServices &windows, QObject *parent)
    : QObject(parent),
      m_platform(platform),
      m_permissions(permissions),
      m_settings(settings),
      m_windows(windows),
      m_panelPool(platform.panelWindows, panelsKept),
      m_keyRouter(new LauncherKeyRouter(*this, this)),
      m_opening(new WindowOpeningFlow(platform, settings, windows, this))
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
    connect(m_opening, &WindowOpeningFlow::finished, this, &LauncherCoordinator::hide);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &LauncherCoordinator::keepKeyboardFromIcons);
    connect(m_opening, &WindowOpeningFlow::listRequested, this, [this](std::uint32_t id) {
        // Back to the list on the destination display, without moving the pointer or remembering it.
        show(false, false);
        if (screen(id))
            openList(id, false, false);
    });
}

LauncherCoordinator::~LauncherCoordinator()
{
    m_preferenceObserver.reset();
    m_keyRouter->stop();
    // Nothing of the launcher is on the call stack now: everything goes at once, the views
    // before the models they show.
    const auto now = [](auto &pointer) { delete pointer.release(); };
    delete m_opening;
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
    return m_opening->isMoving();
}

bool LauncherCoordinator::isShown() const
{
    return !m_panels.empty() || !m_selectionPanels.empty() || isWaiting();
}

bool LauncherCoordinator::isWaiting() const
{
    return m_opening->panel() != nullptr;
}

LauncherPanel *LauncherCoordinator::openingPanel() const
{
    return m_opening->panel();
}

WindowOpeningModel *LauncherCoordinator::openingModel() const
{
    return m_opening->model();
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
        !m_panels.empty() || isWaiting() ? m_previousApplication : m_platform.workspace.frontmostApplication();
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
    // The list's panel shows at the list's size: no icon is drawn there only to be replaced.
    std::vector<std::pair<LauncherPanel *, Screen>> icons;
    for (const Screen &screen : distinctScreens(screens)) {
        LauncherPanel *created = m_panelPool.take(screen.displayID);
        m_panels.emplace(screen.displayID, LaterPtr<LauncherPanel>(created));
        if (screen.displayID != listID)
            icons.emplace_back(created, screen);
    }
    m_keyRouter->start();
    const auto showIcons = [&] {
        for (auto &[icon, screen] : icons) {
            collapse(*icon, screen);
            icon->show();
        }
    };

    if (listID) {
        // The list first: the window manager maps windows in the order asked, and the icons on the
        // other displays need no data.
        openList(*listID, false, moveCursor);
        showIcons();
        // A display chooser shown instead stays above the icons.
        for (const auto &chooser : m_selectionPanels)
            chooser->raise();
        // The list could not open there: that display shows its icon like the others.
        LauncherPanel *shown = panel(*listID);
        const std::optional<Screen> target = screen(*listID);
        if (shown && target && !shown->isVisible()) {
            collapse(*shown, *target);
            shown->show();
        }
        return;
    }
    showIcons();
    showDisplaySelection(std::nullopt);
}

void LauncherCoordinator::keepKeyboardFromIcons(QWindow *focused)
{
    // Some window systems activate every window shown, also one that takes no keys (the icons
    // show after the list): the keyboard goes back to the panel that holds it.
    if (!focused || !m_keyPanel || !m_keyPanel->isVisible())
        return;
    for (const auto &[id, shown] : m_panels) {
        if (shown.get() != m_keyPanel && !shown->acceptsKeys() && shown->windowHandle() == focused) {
            makeKey(*m_keyPanel);
            return;
        }
    }
}

void LauncherCoordinator::hide()
{
    if (isMoving())
        return;
    m_returnAfterDisplaySelection = false;
    m_displaysChangedWhileMoving = false;
    m_opening->end();
    dismissDisplaySelection();
    for (auto &[id, model] : m_models)
        model->cancelListingAndPreviews();
    m_models.clear();
    for (auto &[id, shown] : m_panels)
        releasePanel(std::move(shown), id);
    m_panels.clear();
    m_expandedID.reset();
    m_keyRouter->stop();
    m_platform.workspace.followWindowChanges(false);
    releaseFreedMemoryLater();
}

void LauncherCoordinator::releaseFreedMemoryLater()
{
    const QPointer<LauncherCoordinator> self(this);
    m_memoryRelease = ScopedTimer(m_platform.executor, m_platform.executor.scheduleAfter(memoryReleaseDelay, [self] {
        if (self && !self->isShown())
            malloc_trim(0);
    }));
}

void LauncherCoordinator::closeLauncher()
{
    if (m_opening->isRunning()) {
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
    if (m_panels.empty() || m_opening->isRunning())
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
    m_opening->refreshLanguage();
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
    const std::uint32_t id = screen.displayID;
    LauncherIconButton &button = LauncherPanelKinds::collapse(panel, screen, m_settings, m_platform.displays);
    connect(&button, &LauncherIconButton::activated, this, [this, id] { openList(id, true, true); });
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
    const auto movePointer = [&]() -> std::optional<QString> {
        try {
            CursorMoveService::move(m_platform.displays, m_platform.pointer, *target, shown->frame());
        } catch (const VantrelError &error) {
            return error.message();
        }
        return std::nullopt;
    };
    // The pointer goes first to where the list will be, while no window of the program waits to
    // be mapped: its read-back would otherwise wait for the window manager to map the list.
    const bool pointerFirst = moveCursor && !isMoving();
    std::optional<QString> pointerError;
    if (pointerFirst) {
        LauncherPanelKinds::shapeAsList(*shown, *target, m_settings, m_platform.displays);
        pointerError = movePointer();
    }
    // Refused while a window is moved: the list stays where it is, the rest still happens.
    expand(id, false);
    if (moveCursor && !pointerFirst)
        pointerError = movePointer();
    if (pointerError) {
        if (m_displaySelection)
            m_displaySelection->setError(*pointerError);
        else
            showDisplaySelection(*pointerError);
        if (!m_selectionPanels.empty())
            makeKey(*m_selectionPanels.front());
        return;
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
    const QPointer<LauncherModel> weakModel(model);
    const QPointer<LauncherPanel> weakPanel(shown);
    connect(model, &LauncherModel::permissionsRequested, this, &LauncherCoordinator::permissionsRequested);
    connect(model, &LauncherModel::returnCompleted, this, [this, weakPanel, id] {
        // The list takes the keyboard again while it is still the one shown; a panel that went
        // back to the pool stays hidden, and the program comes forward on its own.
        if (weakPanel && panel(id) == weakPanel && m_expandedID == id) {
            makeKey(*weakPanel);
            return;
        }
        Workspace &workspace = m_platform.workspace;
        if (const RunningApplicationPtr own = workspace.application(workspace.ownProcessIdentifier()))
            own->activate();
    });
    connect(model, &LauncherModel::reopenRequested, this,
            [this, id](const RunningApp &app) { openWindowlessApp(app, id); });
    connect(model, &LauncherModel::isMovingChanged, this, [this, model, id] {
        if (!model->isMoving())
            windowOperationEnded(id);
    });
    connect(model, &LauncherModel::moveSucceeded, this, [this, weakModel] {
        // The moved window's application stays in front: hidden without re-activation.
        const QPointer<LauncherCoordinator> self(this);
        m_platform.executor.post([self, weakModel] {
            if (self && weakModel && self->expandedModel() == weakModel)
                self->hide();
        });
    });

    // Loading before a view shows it: a kept view leaves its rows alone under the loading state.
    model->refresh();
    // The display's list from the last showing serves again with its rows.
    LauncherView *view = m_listViews[id];
    if (view && shown->content() == view) {
        view->setModel(*model);
    } else {
        view = new LauncherView(m_settings, *model, m_permissions);
        connect(view, &LauncherView::dragFinished, this, [this, id] { dragFinished(id); });
        connect(view, &LauncherView::closeRequested, this, &LauncherCoordinator::closeLauncher);
        m_listViews[id] = view;
    }
    LauncherPanelKinds::setListContent(*shown, view);
    const QPointer<LauncherCoordinator> self(this);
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
    connect(m_displaySelection.get(), &DisplayChooser::selected, this,
            [this](std::uint32_t id) { openList(id, true, true); });
    connect(m_displaySelection.get(), &DisplayChooser::cancelled, this, &LauncherCoordinator::closeLauncher);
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
        // Released on a later turn: a choice or a cancel still on its way does nothing.
        m_displaySelection->disconnect(this);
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
    m_opening->start(running, *target);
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

} // namespace vantrel
