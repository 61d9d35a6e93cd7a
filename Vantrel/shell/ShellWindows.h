// The program's three windows: Settings, Permissions and help, Version information.
#pragma once

#include "core/ShortcutBinding.h"
#include "platform/Platform.h"
#include "Vantrel/shell/InfoWindow.h"
#include "Vantrel/shell/MenuCommands.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace vantrel {

class AppServices;

// Each window is made on first use with the menu bar of the program's commands, kept when closed
// (closing only hides it) and brought to the front on the monitor the pointer is on: the help
// window re-centred there with a new view every time; the other two where the user left them,
// unless that is another monitor. Main thread only.
class ShellWindows final : public QObject {
    Q_OBJECT

public:
    // The owner's commands the windows' buttons run; each may be empty.
    struct Actions {
        std::function<void(const ShortcutBinding &)> applyShortcut;
        std::function<void(const ShortcutBinding &)> applySelectionShortcut;
        std::function<void()> chooseDisplay;
        std::function<void()> showHelp;
        std::function<void()> showAbout;
        std::function<void()> checkForUpdates;
        // The help window's "Show launcher" and "Get started" (after it went).
        std::function<void()> startLauncher;
    };

    // The services and the platform's facilities outlive the object.
    ShellWindows(AppServices &services, Platform platform, MenuCommands menuCommands, Actions actions,
                 QObject *parent = nullptr);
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

private:
    // The work area (Qt's global coordinates, logical pixels) of the monitor the pointer is on.
    QRect workingArea() const;
    InfoWindow *makeWindow(QString (*title)(), const char *name);
    void bringForward(InfoWindow &window, bool recentre);

    AppServices &m_services;
    Platform m_platform;
    const MenuCommands m_menuCommands;
    const Actions m_actions;
    QPointer<InfoWindow> m_about;
    QPointer<InfoWindow> m_settings;
    QPointer<InfoWindow> m_help;
};

} // namespace vantrel
