// The program's commands, one QAction each, shared by the tray menu, the menu bar and the windows.
#pragma once

#include <QObject>

class QAction;

namespace vantrel {

class AppActivity;
class AppSettings;
class WindowReturnService;

// Each action is enabled by one rule read from the activity (and, for the return, the count of
// windows to return), applied whenever either changes. Triggering an action reads the activity
// again and asks for the command only when its rule allows it; AppCommandHandlers runs it, by a
// rule of its own for the commands also asked for elsewhere. Titles follow the language and the two global shortcuts.
// Main thread only.
class AppCommands final : public QObject {
    Q_OBJECT

public:
    enum class Command {
        toggleLauncher,
        chooseDisplay,
        returnWindows,
        settings,
        help,
        retryShortcut,
        about,
        updates,
        quit
    };
    static constexpr int commandCount = 9;

    // The settings, the return service and the activity outlive the object.
    AppCommands(AppSettings &settings, WindowReturnService &returns, AppActivity &activity, QObject *parent = nullptr);
    ~AppCommands() override;

    QAction *action(Command command) const { return m_actions[int(command)]; }
    AppActivity &activity() const { return m_activity; }

    // Reads the activity again and brings titles and enabled states up to date; a menu about to
    // open calls it, since a move reports no change of its own.
    void refresh();
    // Every title again in the current language.
    void retitle();
    // The two global-shortcut items again from the stored bindings.
    void retitleShortcuts();
    // Asks for `command` when its rule allows it now.
    void run(Command command);

signals:
    void toggleLauncherRequested();
    void chooseDisplayRequested();
    void returnWindowsRequested();
    void settingsRequested();
    void helpRequested();
    void retryShortcutRequested();
    void aboutRequested();
    void updatesRequested();
    void quitRequested();

private:
    bool allows(Command command) const;
    void applyRules();
    void retitleCounts();

    AppSettings &m_settings;
    WindowReturnService &m_returns;
    AppActivity &m_activity;
    QAction *m_actions[commandCount] = {};
};

} // namespace vantrel
