// The program's three windows: Settings, Permissions and help, Version information.
#include "Vantrel/shell/app/ShellWindows.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/panels/DesktopCoordinates.h"
#include "Vantrel/shell/app/AppCommands.h"
#include "Vantrel/shell/app/ApplicationMenuBar.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "Vantrel/shell/info/AboutView.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/info/PermissionView.h"
#include "Vantrel/shell/settings/SettingsView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

namespace {

// Makes, fills and places the program's windows. Each show method creates its window if there is
// none, gives it a view whose signals are wired to shared commands or to this object's own
// signals, and ends in bringForward(), which places the window by workingArea() and raises it. The
// window pointers are shared state that may be null at any time before first use, so the other
// methods test them.
QString settingsTitle()
{
    return L10n::tr("Vantrel — Settings");
}

// The monitor the user works on: the pointer's, else the primary one.
QScreen *workingScreen()
{
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

// Finds the monitor in the platform's coordinates and converts only the result back to Qt's. The
// pointer is converted with the same primary root frame, so that it and the screen frames can be
// compared.
QRect ShellWindows::workingArea() const
{
    // The platform's work areas, not Qt's: Qt takes one work area for the whole desktop.
    const Rect primaryRoot = m_platform.panelWindows.primaryRootFrame();
    const Point pointer = DesktopCoordinates::pointFromQt(QCursor::pos(), primaryRoot);
    const std::vector<Screen> screens = m_platform.displays.screens();
    const auto holding = std::find_if(screens.begin(), screens.end(), [&](const Screen &screen) {
        const Rect &f = screen.frame;
        // The right and bottom edges are excluded, so neighbours never both match: with frames
        // from 0 to 1920 and from 1920 to 3840, a pointer at x = 1920 belongs to the second alone.
        return pointer.x >= f.minX() && pointer.x < f.maxX() && pointer.y >= f.minY() && pointer.y < f.maxY();
    });
    if (holding != screens.end())
        return DesktopCoordinates::toQt(holding->visibleFrame, primaryRoot);
    // A pointer in a gap between monitors of unequal size lies in no frame; the first listed
    // screen then serves. Qt is asked only when the platform lists no screen at all, and an empty
    // rectangle means that no area is known.
    if (!screens.empty())
        return DesktopCoordinates::toQt(screens.front().visibleFrame, primaryRoot);
    QScreen *screen = workingScreen();
    return screen ? screen->availableGeometry() : QRect();
}

ShellWindows::ShellWindows(AppServices &services, Platform platform, AppCommands &commands, QObject *parent)
    : QObject(parent), m_services(services), m_platform(platform), m_commands(commands)
{
}

ShellWindows::~ShellWindows()
{
    // The windows are created without being given this object as parent, so they are deleted here.
    // A QPointer whose window has already gone is null, and deleting null does nothing.
    delete m_about;
    delete m_settings;
    delete m_help;
}

InfoWindow *ShellWindows::makeWindow(QString (*title)(), const char *name)
{
    auto *window = new InfoWindow(title);
    window->setObjectName(QLatin1String(name));
    // The program's commands where a desktop program has them: a menu bar over the view.
    auto *layout = static_cast<QVBoxLayout *>(window->layout());
    layout->setMenuBar(new ApplicationMenuBar(m_services.settings, m_commands, window));
    return window;
}

void ShellWindows::bringForward(InfoWindow &window, bool recentre)
{
    const QRect area = workingArea();
    // Only the settings view takes a height limit; for other views the cast gives null. It is set
    // before the window is placed, and skipped when no area is known.
    if (auto *settings = qobject_cast<SettingsView *>(window.view()); settings && area.isValid())
        settings->setWorkAreaHeight(area.height());
    // The window's centre decides whether it stays. In an area of 1920 by 1080 at the origin, a
    // centre at (1900, 500) leaves the window where it is, even if it hangs over the edge, while
    // one at (2400, 500) has it centred again.
    if (area.isValid() && (recentre || !area.contains(window.geometry().center())))
        window.centreIn(area);
    window.bringToFront();
}

void ShellWindows::showAbout()
{
    // Noted before the window is created, because the pointer is set afterwards; it makes the
    // first showing centre the window and later ones keep its place.
    const bool made = !m_about;
    if (made) {
        m_about = makeWindow(&InfoWindow::aboutTitle, "window.about");
        auto *view = new AboutView(m_services.settings, m_services.updates, m_services.release);
        connect(view, &AboutView::checkForUpdatesRequested, this,
                [this] { m_commands.run(AppCommands::Command::updates); });
        m_about->setView(view);
    }
    bringForward(*m_about, made);
}

void ShellWindows::showSettings()
{
    const bool made = !m_settings;
    if (made) {
        m_settings = makeWindow(&settingsTitle, "window.settings");
        auto *view = new SettingsView(SettingsView::Services{m_services.settings, m_services.launcherShortcut,
                                                             m_services.displayShortcut, m_services.release,
                                                             m_platform.displays, m_platform.hotKeys});
        using Command = AppCommands::Command;
        connect(view, &SettingsView::shortcutApplied, this, &ShellWindows::shortcutApplied);
        connect(view, &SettingsView::selectionShortcutApplied, this, &ShellWindows::selectionShortcutApplied);
        connect(view, &SettingsView::chooseDisplayRequested, this, [this] { m_commands.run(Command::chooseDisplay); });
        connect(view, &SettingsView::permissionsRequested, this, [this] { m_commands.run(Command::help); });
        connect(view, &SettingsView::aboutRequested, this, [this] { m_commands.run(Command::about); });
        m_settings->setView(view);
    }
    bringForward(*m_settings, made);
}

void ShellWindows::showHelp(const QString &shortcutStatus)
{
    if (!m_help)
        m_help = makeWindow(&InfoWindow::permissionsTitle, "window.help");
    const QRect area = workingArea();
    const std::optional<double> visibleHeight = area.isValid() ? std::optional<double>(area.height()) : std::nullopt;
    // The status text and the height are handed over at construction, so each call builds a new
    // view with the present values, even when the window already exists.
    auto *view = new PermissionView(m_services.permissions, m_services.settings, shortcutStatus, visibleHeight);
    connect(view, &PermissionView::startRequested, this, [this] {
        // Hidden before the signal, as directly connected receivers run inside the emit and would
        // otherwise start the launcher with this window still up.
        hideHelp();
        emit launcherStartRequested();
    });
    connect(view, &PermissionView::laterRequested, this, &ShellWindows::hideHelp);
    m_help->setView(view);
    bringForward(*m_help, true);
}

void ShellWindows::hideHelp()
{
    if (m_help)
        m_help->hide();
}

void ShellWindows::refreshLanguage()
{
    for (InfoWindow *window : {m_settings.data(), m_help.data(), m_about.data()}) {
        if (window)
            window->refreshLanguage();
    }
}

} // namespace vantrel
