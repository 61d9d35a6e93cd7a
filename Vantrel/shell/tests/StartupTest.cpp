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

#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vantrel;

namespace {

// The result starts with no variables instead of a copy of this process's, so the desktop session
// running the tests cannot influence a case.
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

// Runs the built program to its end and collects its exit code and both output streams. It sees
// the given variables, plus a search path and a configuration folder that are set here and replace
// any given ones.
ProgramRun runProgram(const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    QProcessEnvironment full = env;
    full.insert("PATH", qEnvironmentVariable("PATH"));
    // A folder under the temporary path keeps the run away from the configuration of the user who
    // runs the tests.
    full.insert("XDG_CONFIG_HOME", QDir::tempPath() + "/vantrel-startup-test-config");
    process.setProcessEnvironment(full);
    process.start(VANTREL_PROGRAM, arguments);
    process.waitForFinished(20000);
    // An end that is not a normal exit becomes -1, so a crash cannot be mistaken for one of the
    // exit codes the tests expect.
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
    // Either sign of Wayland outweighs DISPLAY, which XWayland sets as well, and the session type
    // is compared without regard to case. An empty DISPLAY counts as none, and a session type such
    // as "tty" is no sign of Wayland.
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
        // The row's variables serve as its name in a failure message.
        SCOPED_TRACE(row.env.toStringList().join(' ').toStdString());
        EXPECT_EQ(SessionCheck::problem(row.env), row.expected);
    }
}

TEST(ProgramCommandLineTest, WaylandAndNoDisplayEachSayOneSentenceAndEndWithStatusOne)
{
    // DISPLAY is missing here too, so this also shows that Wayland is reported before the lack of
    // a display.
    const ProgramRun wayland =
        runProgram({}, environment({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}));
    EXPECT_EQ(wayland.status, 1);
    EXPECT_EQ(wayland.errors.trimmed(), SessionCheck::message(SessionCheck::Problem::wayland));
    // A single line break means that nothing else, such as a message from Qt, was printed beside
    // the sentence.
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
    // The same empty environment ended with status 1 above. Status 0 here shows that the options
    // are answered before the session is checked.
    const ProgramRun help = runProgram({"--help"}, environment({}));
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: Vantrel [options]")) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains("--version"));

    const ProgramRun version = runProgram({"--version"}, environment({}));
    EXPECT_EQ(version.status, 0);
    // Only the text up to the opening of the build part is compared, so the test does not depend
    // on a particular build.
    EXPECT_TRUE(version.output.startsWith("Vantrel " VANTREL_VERSION " (build ")) << version.output.toStdString();

    const ProgramRun unknown = runProgram({"--frobnicate"}, environment({}));
    // An unknown option has its own status, 2, apart from the 1 of an unusable session.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.errors.contains("frobnicate"));
}

// Each test gets a socket name in a temporary folder of its own, so it meets neither a running
// copy nor another test. The display ":5" is just text that goes into the name; none is opened.
struct SingleInstanceTest : ::testing::Test {
    QTemporaryDir runtime;
    QString name;

    SingleInstanceTest()
    {
        // The sockets and signal waits below rely on Qt's event loop, so the application comes
        // first.
        test::widgetsApplication();
        name = SingleInstance::serverName("vantrel", getuid(), ":5", runtime.path());
    }

    // A socket bound to the name that nobody listens on yet (or any more).
    int boundSocket() const
    {
        // Plain system calls are used because QLocalServer binds and listens in one step and
        // removes its file when closed. These tests need a socket that is bound but silent, and a
        // file that stays behind.
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Cleared first, so the path copied below, which comes without its terminator, still ends
        // in a zero byte.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        EXPECT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        return descriptor;
    }

    // A request as another start sends it, answered by this process's event loop.
    QByteArray ask(const QByteArray &request)
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(request);
        socket.flush();
        // The server lives in this same thread and can answer only once the event loop runs.
        // Creating the spy before wait() is therefore early enough to catch the disconnection.
        QSignalSpy done(&socket, &QLocalSocket::disconnected);
        done.wait(5000);
        // Bytes that arrived before the disconnection can still be read. An empty result means
        // that the request was not answered.
        return socket.readAll();
    }
};

TEST_F(SingleInstanceTest, TheNameIsTheUsersAndTheDisplaysInTheRuntimeFolder)
{
    EXPECT_EQ(name, runtime.path() + "/vantrel-" + QString::number(getuid()) + "-_5.socket");
    // Slashes, spaces and colons become underscores while dots stay, so "host:0.1/../x" turns into
    // "host_0.1_.._x". With the slashes gone, the two dots are merely part of a file name and
    // cannot lead to another folder.
    EXPECT_EQ(SingleInstance::serverName("a/b c", 7, "host:0.1/../x", runtime.path()),
              runtime.path() + "/a_b_c-7-host_0.1_.._x.socket");
    // Without a runtime folder the name is bare, with neither a path nor the ".socket" ending.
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
    // Long input without a line end must not be answered either, and the count below stays at the
    // one from the valid request.
    EXPECT_EQ(ask(QByteArray(4096, 'x')), QByteArray());
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedCopyIsTakenOver)
{
    // A bound socket nobody listens on: what a killed copy leaves behind.
    ::close(boundSocket());
    // Closing a bound Unix socket does not remove its file. The rest of the test depends on that,
    // so it is checked first.
    ASSERT_TRUE(QFile::exists(name));

    SingleInstance next(name);
    // The file alone does not prove that another copy is running; since nobody answers on it, this
    // start must become the first.
    EXPECT_EQ(next.start(), SingleInstance::Outcome::first);
    EXPECT_TRUE(next.isListening());
    QSignalSpy requested(&next, &SingleInstance::launcherRequested);
    // A request that gets through shows that the name now leads to the new socket and not to the
    // stale file.
    EXPECT_EQ(ask(SingleInstance::request), QByteArray(SingleInstance::acknowledgement));
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(SingleInstanceTest, AStartMeetingAnotherStillSettingUpAsksItInsteadOfTakingItsPlace)
{
    // The other start holds the lock beside the socket and has bound its socket; it listens a
    // moment later and only then lets go of the lock, as a start does.
    const QByteArray lockPath = QFile::encodeName(name) + ".lock";
    // This must be the very file that start() locks. flock() locks belong to the opened file, not
    // to the process, so this one also holds off a start made in the same process.
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const int other = boundSocket();
    std::string received;
    // start() blocks the main thread while it waits for its turn, so the other start has to go on
    // in a thread of its own.
    std::thread otherStart([&] {
        // For this time the name exists but refuses connections, just like the leftover of a
        // crash. Only the held lock tells the two apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::listen(other, 1);
        ::flock(lock, LOCK_UN);
        // A start that took this one's place never asks.
        pollfd asked{other, POLLIN, 0};
        // The limit lets the thread end if no request comes; join() then returns and the test
        // fails on its checks instead of hanging.
        if (::poll(&asked, 1, 5000) != 1)
            return;
        const int client = ::accept(other, nullptr, nullptr);
        char buffer[64];
        const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        // recv() gives -1 on failure, which would become a huge length as size_t; it is raised to
        // 0 so that the text is just empty.
        received.assign(buffer, size_t(std::max<ssize_t>(count, 0)));
        ::send(client, SingleInstance::acknowledgement, sizeof SingleInstance::acknowledgement - 1, MSG_NOSIGNAL);
        ::close(client);
    });

    SingleInstance next(name);
    EXPECT_EQ(next.start(), SingleInstance::Outcome::handedOff);
    // The thread writes `received`, so it must have ended before the next line reads it.
    otherStart.join();
    EXPECT_EQ(received, SingleInstance::request);
    EXPECT_FALSE(next.isListening());
    ::close(other);
    ::close(lock);
}
