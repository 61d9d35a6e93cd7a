// What the program's commands do: show or hide the launcher, the windows, the return, updates, quit.
#pragma once

#include "Vantrel/shell/app/AppActivity.h"

#include <QObject>

#include <functional>

namespace vantrel {

class AppCommands;
class AppServices;
class LauncherControl;
class ShellWindows;
class ShortcutCommands;

// Runs the commands the shared actions ask for, and the same commands asked for by the global
// shortcuts, a second start and the windows. Each refuses by its own rule of the activity, read
// again at the call: a shortcut or a second start does not go through an action's enabled state.
// Main thread only.
class AppCommandHandlers final : public QObject {
    Q_OBJECT

public:
    // Whether the desktop shows tray icons.
    using TrayCheck = std::function<bool()>;

    // Everything given outlives the object; `launcher` may be null (then nothing is shown).
    // Connects itself to the requests of `commands`.
    AppCommandHandlers(AppServices &services, LauncherControl *launcher, AppActivity &activity, AppCommands &commands,
                       ShellWindows &windows, ShortcutCommands &shortcuts, TrayCheck trayAvailable,
                       QObject *parent = nullptr);

    void toggleLauncher();
    void chooseDisplay();
    void returnWindows();
    void checkForUpdates();
    void showAbout();
    void showSettings();
    void showHelp();
    void retryShortcut();
    // Another start of the program: the launcher, unless an update is in progress.
    void reopen();
    // The Quit command: asks for the ending unless a window is moved or returned.
    void quit();

    bool hasTray() const { return m_trayAvailable(); }

signals:
    // Quit was accepted; the owner ends the program.
    void terminationRequested();

private:
    AppServices &m_services;
    LauncherControl *const m_launcher;
    AppActivity &m_activity;
    ShellWindows &m_windows;
    ShortcutCommands &m_shortcuts;
    const TrayCheck m_trayAvailable;
};

} // namespace vantrel
