// Before the program runs: the session check, its command line, and one copy per user and display.
#include "Vantrel/shell/app/SessionCheck.h"
#include "Vantrel/shell/app/SingleInstance.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetsTestApplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vantrel;

namespace {

QProcessEnvironment environment(std::initializer_list<std::pair<QString, QString>> values)
{
    QProcessEnvironment result;
    for (const auto &[name, value] : values)
        result.insert(name, value);
    return result;
}

struct ProgramRun {
    int status = -1;
    QString output;
    QString errors;
};

ProgramRun runProgram(const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    QProcessEnvironment full = env;
    full.insert("PATH", qEnvironmentVariable("PATH"));
    full.insert("XDG_CONFIG_HOME", QDir::tempPath() + "/vantrel-startup-test-config");
    process.setProcessEnvironment(full);
    process.start(VANTREL_PROGRAM, arguments);
    process.waitForFinished(20000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

TEST(SessionCheckTest, WaylandIsRecognisedEvenWithXWaylandAndNoDisplayIsItsOwnProblem)
{
    using SessionCheck::Problem;
    struct Row {
        QProcessEnvironment env;
        std::optional<Problem> expected;
    };
    const Row rows[] = {
        {environment({{"DISPLAY", ":0"}}), std::nullopt},
        {environment({{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}), std::nullopt},
        {environment({{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}), Problem::wayland},
        {environment({{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "Wayland"}}), Problem::wayland},
        {environment({{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}), Problem::wayland},
        {environment({{"WAYLAND_DISPLAY", "wayland-0"}}), Problem::wayland},
        {environment({}), Problem::noDisplay},
        {environment({{"DISPLAY", ""}, {"XDG_SESSION_TYPE", "tty"}}), Problem::noDisplay},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.env.toStringList().join(' ').toStdString());
        EXPECT_EQ(SessionCheck::problem(row.env), row.expected);
    }
}

TEST(ProgramCommandLineTest, WaylandAndNoDisplayEachSayOneSentenceAndEndWithStatusOne)
{
    const ProgramRun wayland =
        runProgram({}, environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}));
    EXPECT_EQ(wayland.status, 1);
    EXPECT_EQ(wayland.errors.trimmed(), SessionCheck::message(SessionCheck::Problem::wayland));
    EXPECT_EQ(wayland.errors.count('\n'), 1) << "one line";

    const ProgramRun none = runProgram({}, environment({}));
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.errors.trimmed(), SessionCheck::message(SessionCheck::Problem::noDisplay));
    EXPECT_EQ(none.errors.count('\n'), 1);

    // A display that cannot be opened: the same kind of sentence, not Qt's abort.
    const ProgramRun unreachable = runProgram({}, environment({{"DISPLAY", ":97531"}}));
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_TRUE(unreachable.errors.contains("X11")) << unreachable.errors.toStdString();
}

TEST(ProgramCommandLineTest, HelpAndVersionAnswerWithoutADisplay)
{
    const ProgramRun help = runProgram({"--help"}, environment({}));
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: Vantrel [options]")) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains("--version"));

    const ProgramRun version = runProgram({"--version"}, environment({}));
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.startsWith("Vantrel " VANTREL_VERSION " (build ")) << version.output.toStdString();

    const ProgramRun unknown = runProgram({"--frobnicate"}, environment({}));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.errors.contains("frobnicate"));
}

struct SingleInstanceTest : ::testing::Test {
    QTemporaryDir runtime;
    QString name;

    SingleInstanceTest()
    {
        test::widgetsApplication();
        name = SingleInstance::serverName("vantrel", getuid(), ":5", runtime.path());
    }

    // A request as another start sends it, answered by this process's event loop.
    QByteArray ask(const QByteArray &request)
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(request);
        socket.flush();
        QSignalSpy done(&socket, &QLocalSocket::disconnected);
        done.wait(5000);
        return socket.readAll();
    }
};

TEST_F(SingleInstanceTest, TheNameIsTheUsersAndTheDisplaysInTheRuntimeFolder)
{
    EXPECT_EQ(name, runtime.path() + "/vantrel-" + QString::number(getuid()) + "-_5.socket");
    EXPECT_EQ(SingleInstance::serverName("a/b c", 7, "host:0.1/../x", runtime.path()),
              runtime.path() + "/a_b_c-7-host_0.1_.._x.socket");
    EXPECT_EQ(SingleInstance::serverName("vantrel", 7, ":0", ""), "vantrel-7-_0");
}

TEST_F(SingleInstanceTest, TheFirstListensAndAnswersARequestForTheLauncher)
{
    SingleInstance first(name);
    ASSERT_EQ(first.start(), SingleInstance::Outcome::first);
    EXPECT_TRUE(first.isListening());
    QSignalSpy requested(&first, &SingleInstance::launcherRequested);
    EXPECT_EQ(ask(SingleInstance::request), QByteArray(SingleInstance::acknowledgement));
    EXPECT_EQ(requested.count(), 1);

    // Anything else is not a request.
    EXPECT_EQ(ask("show-everything\n"), QByteArray());
    EXPECT_EQ(ask(QByteArray(4096, 'x')), QByteArray());
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedCopyIsTakenOver)
{
    // A bound socket nobody listens on: what a killed copy leaves behind.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFile::exists(name));

    SingleInstance next(name);
    EXPECT_EQ(next.start(), SingleInstance::Outcome::first);
    EXPECT_TRUE(next.isListening());
    QSignalSpy requested(&next, &SingleInstance::launcherRequested);
    EXPECT_EQ(ask(SingleInstance::request), QByteArray(SingleInstance::acknowledgement));
    EXPECT_EQ(requested.count(), 1);
}
