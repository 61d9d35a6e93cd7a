// The launcher's controller: icon panels on every display, the expanded list, the display chooser,
// the waiting panel, and the application that was active before the launcher appeared.
#pragma once

#include "core/LauncherPreferences.h"
#include "core/Subscription.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "Vantrel/services/RunningApp.h"
#include "Vantrel/launcher/panels/LauncherPanelPool.h"
#include "Vantrel/ui/LaterPtr.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWindow;

namespace vantrel {

class AppSettings;
class DisplayChooser;
class LauncherModel;
class LauncherPanel;
class LauncherView;
class LauncherKeyRouter;
class PermissionService;
class WindowOpeningFlow;
class WindowOpeningModel;
struct WindowServices;

// One per process, made at start-up. Main thread only; deferred steps run on the platform
// executor's next turn. It listens to its panels, buttons, models and views through connections
// that end with them, so a signal arriving after hide() from something already released does
// nothing. Panels and models are released on a later turn of the event loop, never from inside
// their own signals. Key presses go through its LauncherKeyRouter, the waiting panel's run
// through its WindowOpeningFlow.
// While a window is moved or returned (isMoving), show, hide, expand, the waiting panel,
// returnWindows, displaysChanged and the end of a list drag do nothing.
class LauncherCoordinator final : public QObject {
    Q_OBJECT

public:
    // The platform's facilities and the three services outlive the coordinator. Follows the
    // settings' launcher preferences from now on (opacity and positions of the shown panels).
    LauncherCoordinator(Platform platform, PermissionService &permissions, AppSettings &settings,
                        WindowServices &windows, QObject *parent = nullptr);
    ~LauncherCoordinator() override;

    // A window is being moved or returned: by the return service, the expanded list's model or
    // the waiting panel's model. Menus, windows, updates and quitting wait on it.
    bool isMoving() const;
    // Any launcher panel (icon, list, chooser) or the waiting panel is on screen.
    bool isShown() const;
    // Only the waiting panel is shown (a reopened application's new window is awaited).
    bool isWaiting() const;

    // Puts an icon on every display and opens the list on the remembered display (moving the
    // pointer there when asked), or the display chooser when `forceSelection` or when no single
    // connected display is remembered. Rebuilds everything when already shown; the application
    // that was active before the first showing stays the one to go back to.
    void show(bool forceSelection, bool moveCursor);
    // Closes every panel and the waiting panel, drops the list's model (a move goes on).
    void hide();
    // Esc, the close buttons and the launcher shortcut while shown: hides, then activates the
    // application that was active before, unless it is this program; with the waiting panel
    // shown it only hides.
    void closeLauncher();
    // Returns every recalled window through the expanded list, opening the launcher first when
    // no list is open (after the chooser, when no display is remembered). Nothing when no window
    // is recalled.
    void returnWindows();
    // The owner forwards every change of the displays: the shown launcher is rebuilt on the
    // new set (the chooser again when it was open), without moving the pointer. A change that
    // arrives while a window is moved or returned is applied when that ends.
    void displaysChanged();
    // The launcher shortcut on a shown launcher: when the chooser or the list is shown but none of
    // the program's panels holds the keyboard (another window took it), asks for it and answers
    // true; otherwise false (the caller closes the launcher).
    bool takeKeyboard();
    // Re-fades and re-places the shown display panels from these preferences.
    void applyPreferences(const LauncherPreferences &preferences);
    // Every text of the shown panels in the current language.
    void refreshLanguage();
    // Reads the running applications with their identities and icons once, so that the first
    // showing finds them known as later ones do. Nothing while the launcher is shown.
    void prepare();

    // The application that was frontmost before the launcher appeared; hide() keeps it.
    const RunningApplicationPtr &previousApplication() const { return m_previousApplication; }

    // Read by the launcher's key handling and by tests.
    DisplayChooser *displaySelection() const { return m_displaySelection.get(); }
    const std::optional<std::uint32_t> &expandedID() const { return m_expandedID; }
    // The expanded display's list model; null when no list is open.
    LauncherModel *expandedModel() const;
    // The display's panel while the launcher is shown; null otherwise.
    LauncherPanel *panel(std::uint32_t displayID) const;
    // The display numbers that have a panel, in ascending order.
    std::vector<std::uint32_t> panelDisplayIDs() const;
    // The chooser panels in screen order.
    std::vector<LauncherPanel *> selectionPanels() const;
    LauncherPanel *openingPanel() const;
    WindowOpeningModel *openingModel() const;
    // The panel last asked to take the keyboard; null when none or gone.
    LauncherPanel *keyPanel() const;

signals:
    // The Permissions and help window is asked for (the list's permission buttons).
    void permissionsRequested();

private:
    // The list on the display: expanded, pointer moved there when asked, display remembered when asked.
    void openList(std::uint32_t id, bool remember, bool moveCursor);
    void expand(std::uint32_t id, bool dismissSelection);
    void keepKeyboardFromIcons(QWindow *focused);
    void collapse(LauncherPanel &panel, const Screen &screen);
    void showDisplaySelection(const std::optional<QString> &error);
    void dismissDisplaySelection();
    void openWindowlessApp(const RunningApp &app, std::uint32_t id);
    void dragFinished(std::uint32_t id);
    // Activates this program with the panel and makes it the key window.
    void makeKey(LauncherPanel &panel);
    void focusSearchField(std::uint32_t id);
    // Whether the panel last asked to take the keyboard holds it now.
    bool holdsKeyboard() const;
    // A move or return of the expanded list ended: a result the user must read keeps the keyboard
    // in the list, and a display change that waited is applied.
    void windowOperationEnded(std::uint32_t id);
    void closePanel(LaterPtr<LauncherPanel> panel);
    // An icon or list panel goes back to the pool.
    void releasePanel(LaterPtr<LauncherPanel> panel, std::uint32_t displayID);
    // A moment after the launcher closed, once its listing and previews are deleted, gives the
    // heap's free pages back: otherwise the largest showing's memory stays resident for good.
    void releaseFreedMemoryLater();

    std::optional<Screen> screen(std::uint32_t id) const;

    Platform m_platform;
    PermissionService &m_permissions;
    AppSettings &m_settings;
    WindowServices &m_windows;
    Subscription m_preferenceObserver;

    LauncherPanelPool m_panelPool;
    std::map<std::uint32_t, LaterPtr<LauncherPanel>> m_panels;
    std::map<std::uint32_t, LaterPtr<LauncherModel>> m_models;
    // Each display's list view, kept in its panel between showings while the panel stays a list.
    std::map<std::uint32_t, QPointer<LauncherView>> m_listViews;
    std::optional<std::uint32_t> m_expandedID;
    LaterPtr<DisplayChooser> m_displaySelection;
    std::vector<LaterPtr<LauncherPanel>> m_selectionPanels;
    RunningApplicationPtr m_previousApplication;
    // Children of the coordinator.
    LauncherKeyRouter *m_keyRouter;
    WindowOpeningFlow *m_opening;
    bool m_returnAfterDisplaySelection = false;
    // The displays changed while a window was moved or returned.
    bool m_displaysChangedWhileMoving = false;
    // Standard error was told that no window manager runs.
    bool m_saidNoWindowManager = false;
    QPointer<LauncherPanel> m_keyPanel;
    ScopedTimer m_memoryRelease;
};

} // namespace vantrel
