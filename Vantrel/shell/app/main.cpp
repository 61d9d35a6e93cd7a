// The program's entry: checks the session, keeps one copy per user and display, runs the delegate.
#include "core/SettingsFileUserDefaults.h"
#include "platform/BuildVersion.h"
#include "platform/updater/UpdateBuildSettings.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/XcbConnection.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/app/AppCommandHandlers.h"
#include "Vantrel/shell/app/AppDelegate.h"
#include "Vantrel/shell/app/DeferredLauncher.h"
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
#include <memory>
#include <unistd.h>
#include <variant>

using namespace vantrel;

namespace {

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

// Why this session cannot run the program, in the stored language; otherwise the X connection the
// program then runs on (opened before Qt starts, which would end the process with its own message
// when the display cannot be opened).
std::variant<QString, std::unique_ptr<x11::XcbConnection>> checkSession(UserDefaults &defaults)
{
    if (const auto problem = SessionCheck::problem(QProcessEnvironment::systemEnvironment())) {
        Translations::install();
        L10n::setUserDefaults(&defaults);
        QString text = SessionCheck::message(*problem);
        L10n::setUserDefaults(nullptr);
        return text;
    }
    try {
        return x11::XcbConnection::open();
    } catch (const x11::X11Unavailable &error) {
        return QString::fromStdString(error.what());
    }
}

int run(int argc, char **argv, UserDefaults &defaults, std::unique_ptr<x11::XcbConnection> connection)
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

    const std::unique_ptr<x11::X11Backend> backend = x11::X11Backend::open(std::move(connection));
    const Platform platform = backend->platform();
    // Asked only in a build with a release feed; it outlives the updater.
    UpdateDialogs updatePrompt(UpdateBuildSettings::runningVersion());
    const std::unique_ptr<AppServices> services =
        assembleServices(platform, defaults, &updatePrompt, programReleaseFeed());
    // The launcher's coordinator is made once the tray icon is shown and the shortcuts are taken.
    DeferredLauncher launcher(platform, services->permissions, services->settings, services->windows);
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
    launcher.makeSoon();
    const int status = application.exec();
    delegate.willTerminate();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setApplicationVersion(versionText().mid(QStringLiteral("Vantrel ").size()));
    // A start without options, the usual one, needs no parser.
    if (argc > 1) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        if (const auto status = answerCommandLine(arguments))
            return *status;
    }

    SettingsFileUserDefaults defaults(SettingsFileUserDefaults::defaultFilePath());
    auto session = checkSession(defaults);
    if (const QString *problem = std::get_if<QString>(&session)) {
        printLine(stderr, *problem);
        return 1;
    }
    return run(argc, argv, defaults, std::move(std::get<std::unique_ptr<x11::XcbConnection>>(session)));
}
