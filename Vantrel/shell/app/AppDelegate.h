// The hub of the program: wires the services, the launcher, the tray and the windows together.
#pragma once

#include "core/Subscription.h"
#include "platform/Platform.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vantrel {

class AppActivity;
class AppCommandHandlers;
class AppCommands;
class AppServices;
class LauncherControl;
class ShellWindows;
class ShortcutCommands;
class StatusMenu;

// One per process: the start, the ending and what connects the parts. The commands, their actions,
// their handlers and the activity they are enabled by are its own and go with it. Every hook it hands
// to a service or the launcher holds its target weakly. Main thread only.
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

    // The launch sequence after the single-instance check: the shortcuts, the tray and its menu,
    // then hooks, updates, the observers, and the help window when anything is missing.
    void launch();

    // Releases both hot keys and hides the launcher; once.
    void willTerminate();
    // Ctrl+C and SIGTERM: the same ending, without the refusal, since the system asks.
    void terminateNow();

    StatusMenu &statusMenu() const { return *m_statusMenu; }
    // The shared command actions of the tray menu, the menu bar and the windows.
    AppCommands &commands() const { return *m_commands; }
    // What the commands do, also for the shortcuts, a second start and the windows.
    AppCommandHandlers &handlers() const { return *m_handlers; }
    // Both global shortcuts' registration and its errors.
    ShortcutCommands &shortcuts() const { return *m_shortcuts; }
    bool hasTerminated() const { return m_terminated; }
    ShellWindows &windows() const { return *m_windows; }

signals:
    // After the hot keys were released and the launcher hidden, right before the loop ends.
    void terminated();

private:
    void refreshLanguage();

    AppServices &m_services;
    Platform m_platform;
    LauncherControl *m_launcher;
    std::unique_ptr<AppActivity> m_activity;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<StatusMenu> m_statusMenu;
    std::unique_ptr<ShellWindows> m_windows;
    std::unique_ptr<ShortcutCommands> m_shortcuts;
    std::unique_ptr<AppCommandHandlers> m_handlers;
    Subscription m_displayChanges;
    bool m_terminated = false;
};

} // namespace vantrel
