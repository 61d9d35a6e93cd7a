// The program's entry: checks the session, keeps one copy per user and display, runs the delegate.
#include "core/SettingsFileUserDefaults.h"
#include "platform/BuildVersion.h"
#include "platform/updater/UpdateBuildSettings.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/XcbConnection.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/launcher/coordinator/LauncherCoordinator.h"
#include "Vantrel/shell/app/AppCommandHandlers.h"
#include "Vantrel/shell/app/AppDelegate.h"
#include "Vantrel/shell/app/LauncherControl.h"
#include "Vantrel/shell/app/ProgramReleaseFeed.h"
#include "Vantrel/shell/app/SessionCheck.h"
#include "Vantrel/shell/app/SingleInstance.h"
#include "Vantrel/shell/app/TerminationSignals.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "Vantrel/shell/assembly/Translations.h"
#include "Vantrel/shell/info/UpdateDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QProcessEnvironment>

#include <cstdio>
#include <unistd.h>

using namespace vantrel;

namespace {

// The launcher coordinator behind the shell's LauncherControl: forwards every call; the
// coordinator outlives the object.
class CoordinatorLauncher final : public LauncherControl {
public:
    explicit CoordinatorLauncher(LauncherCoordinator &coordinator) : m_coordinator(coordinator) {}
    ~CoordinatorLauncher() override { QObject::disconnect(m_showPermissions); }

    bool isMoving() const override { return m_coordinator.isMoving(); }
    bool isShown() const override { return m_coordinator.isShown(); }
    void show(bool forceSelection, bool moveCursor) override { m_coordinator.show(forceSelection, moveCursor); }
    void hide() override { m_coordinator.hide(); }
    void closeLauncher() override { m_coordinator.closeLauncher(); }
    bool takeKeyboard() override { return m_coordinator.takeKeyboard(); }
    void returnWindows() override { m_coordinator.returnWindows(); }
    void displaysChanged() override { m_coordinator.displaysChanged(); }
    void refreshLanguage() override { m_coordinator.refreshLanguage(); }
    void prepare() override { m_coordinator.prepare(); }
    // One receiver at a time: a later one replaces the earlier.
    void setShowPermissions(std::function<void()> showPermissions) override
    {
        QObject::disconnect(m_showPermissions);
        if (showPermissions)
            m_showPermissions = QObject::connect(&m_coordinator, &LauncherCoordinator::permissionsRequested,
                                                 &m_coordinator, std::move(showPermissions));
    }

private:
    LauncherCoordinator &m_coordinator;
    QMetaObject::Connection m_showPermissions;
};

void printLine(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

QString versionText()
{
    return QStringLiteral("Vantrel %1 (build %2)").arg(BuildVersion::version(), BuildVersion::build());
}

// --help and --version answer without a display; none when the program should start.
std::optional<int> answerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Vantrel brings another application's window to the display you are working on.\n"
                       "It runs in the system tray; its shortcut opens the launcher on your display."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(arguments)) {
        printLine(stderr, parser.errorText());
        printLine(stderr, QStringLiteral("Run 'Vantrel --help' for the options."));
        return 2;
    }
    if (parser.isSet(help)) {
        // Without an application object the parser cannot know the program's name.
        printLine(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("Vantrel")));
        return 0;
    }
    if (parser.isSet(version)) {
        printLine(stdout, versionText());
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printLine(stderr, QStringLiteral("Vantrel takes no arguments: %1").arg(parser.positionalArguments().join(' ')));
        return 2;
    }
    return std::nullopt;
}

// The sentence that says why this session cannot run the program, in the stored language.
std::optional<QString> sessionProblem(UserDefaults &defaults)
{
    if (const auto problem = SessionCheck::problem(QProcessEnvironment::systemEnvironment())) {
        Translations::install();
        L10n::setUserDefaults(&defaults);
        QString text = SessionCheck::message(*problem);
        L10n::setUserDefaults(nullptr);
        return text;
    }
    // Qt would end the process with its own message when the display cannot be opened.
    try {
        x11::XcbConnection::open();
    } catch (const x11::X11Unavailable &error) {
        return QString::fromStdString(error.what());
    }
    return std::nullopt;
}

int run(int argc, char **argv, UserDefaults &defaults)
{
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    // The desktop entry installed with the program: its name and icon for the window manager.
    QGuiApplication::setDesktopFileName(BuildVersion::applicationID());

    SingleInstance instance(SingleInstance::serverName(BuildVersion::applicationID(), getuid(),
                                                       qEnvironmentVariable("DISPLAY"),
                                                       qEnvironmentVariable("XDG_RUNTIME_DIR")));
    if (instance.start() == SingleInstance::Outcome::handedOff)
        return 0;

    std::unique_ptr<x11::X11Backend> backend;
    try {
        backend = x11::X11Backend::open();
    } catch (const x11::X11Unavailable &error) {
        printLine(stderr, QString::fromStdString(error.what()));
        return 1;
    }
    const Platform platform = backend->platform();
    // Asked only in a build with a release feed; it outlives the updater.
    UpdateDialogs updatePrompt(UpdateBuildSettings::runningVersion());
    const std::unique_ptr<AppServices> services =
        assembleServices(platform, defaults, &updatePrompt, programReleaseFeed());
    // Made here, in launch order: after the services, before the delegate wires its hooks.
    LauncherCoordinator coordinator(platform, services->permissions, services->settings, services->windows);
    CoordinatorLauncher launcher(coordinator);
    AppDelegate delegate(*services, platform, &launcher);
    QObject::connect(&instance, &SingleInstance::launcherRequested, &delegate.handlers(), &AppCommandHandlers::reopen);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate, &AppDelegate::terminateNow);

    // Qt's own connection may end the process first; either way the status is not zero.
    backend->onConnectionLost = [](const QString &message) {
        printLine(stderr, message);
        QCoreApplication::exit(1);
    };

    delegate.launch();
    const int status = application.exec();
    delegate.willTerminate();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(versionText().mid(QStringLiteral("Vantrel ").size()));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto status = answerCommandLine(arguments))
        return *status;

    SettingsFileUserDefaults defaults(SettingsFileUserDefaults::defaultFilePath());
    if (const auto problem = sessionProblem(defaults)) {
        printLine(stderr, *problem);
        return 1;
    }
    return run(argc, argv, defaults);
}
