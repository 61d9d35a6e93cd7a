// The program's three windows: Settings, Permissions and help, Version information.
#pragma once

#include "core/ShortcutBinding.h"
#include "platform/Platform.h"
#include "Vantrel/shell/info/InfoWindow.h"

#include <QObject>
#include <QPointer>

namespace vantrel {

class AppCommands;
class AppServices;

// Each window is made on first use with the menu bar of the program's commands, kept when closed
// (closing only hides it) and brought to the front on the monitor the pointer is on: the help
// window re-centred there with a new view every time; the other two where the user left them,
// unless that is another monitor. Main thread only.
class ShellWindows final : public QObject {
    Q_OBJECT

public:
    // The services, the platform's facilities and the commands outlive the object. The windows'
    // buttons run the shared commands; what is no command is told by the signals below.
    ShellWindows(AppServices &services, Platform platform, AppCommands &commands, QObject *parent = nullptr);
    ~ShellWindows() override;

    void showAbout();
    void showSettings();
    // `shortcutStatus`: the text the new view shows about the shortcuts (a copy).
    void showHelp(const QString &shortcutStatus);
    // Orders the help window out, when it exists.
    void hideHelp();
    // The windows' titles in the current language (their views follow the settings themselves).
    void refreshLanguage();

    InfoWindow *aboutWindow() const { return m_about; }
    InfoWindow *settingsWindow() const { return m_settings; }
    InfoWindow *helpWindow() const { return m_help; }

signals:
    // A combination the Settings window applies to the launcher or the display shortcut.
    void shortcutApplied(const ShortcutBinding &binding);
    void selectionShortcutApplied(const ShortcutBinding &binding);
    // The help window's "Show launcher" and "Get started", after it went.
    void launcherStartRequested();

private:
    // The work area (Qt's global coordinates, logical pixels) of the monitor the pointer is on.
    QRect workingArea() const;
    InfoWindow *makeWindow(QString (*title)(), const char *name);
    void bringForward(InfoWindow &window, bool recentre);

    AppServices &m_services;
    Platform m_platform;
    AppCommands &m_commands;
    QPointer<InfoWindow> m_about;
    QPointer<InfoWindow> m_settings;
    QPointer<InfoWindow> m_help;
};

} // namespace vantrel
