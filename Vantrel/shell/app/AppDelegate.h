// The hub of the program: wires the services, the launcher, the tray and the windows together.
#pragma once

#include "core/ShortcutBinding.h"
#include "core/Subscription.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vantrel {

class AppActivity;
class AppCommands;
class AppServices;
class LauncherControl;
class ShellWindows;
class ShortcutCommands;
class StatusMenu;

// One per process. The commands, their actions and the activity they are enabled by are its own and
// go with it. Every hook it hands to a service or the launcher holds it weakly. Main thread only.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    // Whether the desktop shows tray icons; without a tray the help window opens at launch and says so.
    using TrayCheck = std::function<bool()>;

    // The services, the displays of `platform` and `launcher` outlive the delegate; `launcher`
    // may be null (then nothing is shown and nothing counts as moving). Without `trayAvailable`
    // Qt is asked.
    AppDelegate(AppServices &services, Platform platform, LauncherControl *launcher, TrayCheck trayAvailable = {},
                QObject *parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence after the single-instance check: hooks, updates, shortcuts, the tray
    // and its menu, the observers, and the help window when anything is missing.
    void launch();

    // Releases both hot keys and hides the launcher; once.
    void willTerminate();
    // Ctrl+C and SIGTERM: the same ending, without the refusal, since the system asks.
    void terminateNow();
    // Another start of the program: the launcher, unless an update is in progress.
    void reopen();

    // What the commands do, each keeping its own guards; the shared actions and the windows'
    // buttons ask for them through the command model.
    void toggleLauncher();
    void chooseDisplay();
    void returnWindows();
    void checkForUpdates();
    void applyShortcut(const ShortcutBinding &binding);
    void showAbout();
    void showSettings();
    void showHelp();

    // The registration errors of both shortcuts, one per line; empty when both are registered.
    const QString &shortcutStatus() const;
    StatusMenu &statusMenu() const { return *m_statusMenu; }
    // The shared command actions of the tray menu, the menu bar and the windows.
    AppCommands &commands() const { return *m_commands; }
    bool hasTerminated() const { return m_terminated; }
    ShellWindows &windows() const { return *m_windows; }

signals:
    // After the hot keys were released and the launcher hidden, right before the loop ends.
    void terminated();

private:
    // Termination: refused while a window is moved or returned.
    bool shouldTerminate() const;
    // The Quit command: ends the event loop unless shouldTerminate() refuses.
    void quitApp();
    void retryShortcut();
    void applySelectionShortcut(const ShortcutBinding &binding);
    void displaysChanged();
    void refreshPermissions();
    void configureMenu();
    void updateShortcutStatus();
    void refreshLanguage();
    // Read from the activity, again each time.
    bool isMoving() const;
    bool isUpdating() const;
    bool hasTray() const;

    AppServices &m_services;
    Platform m_platform;
    LauncherControl *m_launcher;
    const TrayCheck m_trayAvailable;
    std::unique_ptr<AppActivity> m_activity;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<StatusMenu> m_statusMenu;
    std::unique_ptr<ShellWindows> m_windows;
    std::unique_ptr<ShortcutCommands> m_shortcuts;
    Subscription m_displayChanges;
    bool m_terminated = false;
};

} // namespace vantrel
