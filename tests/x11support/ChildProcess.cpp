// A child process that dies with its parent: started with pipes, ended by its owner.
#include "tests/x11support/ChildProcess.h"

#include "tests/support/ExternalPrograms.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Starts a program with fork and execve, talks to it line by line over optional pipes, and ends
// and reaps it when its owner is destroyed. The constructor resolves the path and builds the
// argument and environment arrays before the fork, then keeps the process id and the parent's pipe
// ends. Reading goes through a buffer that carries unfinished lines from one call to the next.
// Waiting, ending and the running check share one cached status, so a process that has been reaped
// is not waited for or signalled again.
extern char **environ;

namespace vantrel::test {

namespace {

// A name containing a slash is returned unchanged; others are tried against PATH from left to
// right, and the first executable match wins.
std::string resolve(const std::string &program, bool personsCommand)
{
    if (program.find('/') != std::string::npos)
        return program;
    if (!personsCommand)
        requireListedProgram(program);
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty PATH entry means the current directory: "/usr/bin::/bin" tries ./program
        // second.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    throw std::runtime_error(program + " is not installed (run scripts/install-deps)");
}

} // namespace

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &arguments,
                           const Options &options)
{
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    const std::string path = resolve(program, options.personsCommand);
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // These pointers refer into argStrings, which must not change or go out of scope before
    // execve.
    for (auto &a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // An inherited entry is dropped when an option has the same name, so DISPLAY=:5 replaces
        // an inherited DISPLAY=:0 instead of standing beside it.
        for (const auto &o : options.environment)
            replaced = replaced || o.substr(0, o.find('=')) == name;
        if (!replaced)
            envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), options.environment.begin(), options.environment.end());
    std::vector<char *> envp;
    for (auto &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int in[2] = {-1, -1}, out[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends out of programs started later; dup2 clears the flag on the
    // child's copies at 0 and 1.
    if (options.pipeInput && ::pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (options.pipeOutput && ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const int log = ::open(options.logFile.empty() ? "/dev/null" : options.logFile.c_str(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Taken before the fork so that the child can tell whether its parent ended before the death
    // signal was set up.
    const pid_t parent = ::getpid();

    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // Dies with the test process, whatever ends it (failure, signal, crash).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(options.pipeInput ? in[0] : nullInput, 0);
        if (!options.inheritOutput) {
            ::dup2(options.pipeOutput ? out[1] : log, 1);
            ::dup2(log, 2);
        }
        // Descriptor flags belong to each process, so clearing close-on-exec here leaves the
        // parent's descriptor as it was.
        if (options.keepDescriptor >= 0) {
            const int flags = ::fcntl(options.keepDescriptor, F_GETFD);
            ::fcntl(options.keepDescriptor, F_SETFD, flags & ~FD_CLOEXEC);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (log >= 0)
        ::close(log);
    if (nullInput >= 0)
        ::close(nullInput);
    if (options.pipeInput) {
        ::close(in[0]);
        m_input = in[1];
    }
    // The parent must close its copy of the write end, or readLine would never see end of output
    // after the child exits.
    if (options.pipeOutput) {
        ::close(out[1]);
        m_output = out[0];
    }
}

ChildProcess::~ChildProcess()
{
    terminate();
    if (m_input >= 0)
        ::close(m_input);
    if (m_output >= 0)
        ::close(m_output);
}

void ChildProcess::writeLine(const std::string &line)
{
    if (m_input < 0)
        throw std::runtime_error("child has no input pipe");
    const std::string text = line + "\n";
    std::size_t written = 0;
    // A child that died leaves a broken pipe: report it as an error, not as SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    // A pipe may accept only part of the text, so each round continues after the bytes already
    // written.
    while (written < text.size()) {
        const ssize_t n = ::write(m_input, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("child input closed");
        written += std::size_t(n);
    }
}

void ChildProcess::closeInput()
{
    if (m_input >= 0)
        ::close(m_input);
    m_input = -1;
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Buffered lines come first, even with a zero timeout: if one read brings "a\nb\n", the
        // second call returns "b" without polling.
        const std::size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        if (m_output < 0)
            return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd fd{m_output, POLLIN, 0};
        const int ready = ::poll(&fd, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(m_output, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        m_buffer.append(chunk, std::size_t(n));
    }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    // A process can be reaped only once, so later calls answer from the stored status.
    if (m_status)
        return m_status;
    if (m_pid <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // This is the raw waitpid status, not the exit code: exit code 1 is stored as 256.
            m_status = status;
            return m_status;
        }
        if (done < 0) {
            m_status = -1;
            return m_status;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Checked after waitpid, so a zero timeout still looks once at the process.
        if (left.count() <= 0)
            return std::nullopt;
        // A process descriptor becomes readable when the process ends: no polling loop.
        const int pidfd = int(::syscall(SYS_pidfd_open, m_pid, 0));
        if (pidfd < 0)
            throw std::runtime_error("pidfd_open failed");
        pollfd fd{pidfd, POLLIN, 0};
        ::poll(&fd, 1, int(left.count()));
        ::close(pidfd);
    }
}

void ChildProcess::terminate(std::chrono::milliseconds grace)
{
    // Once reaped, the process id may be reused, and a signal could reach an unrelated process.
    if (m_pid <= 0 || m_status)
        return;
    ::kill(m_pid, SIGTERM);
    if (!waitForExit(grace)) {
        ::kill(m_pid, SIGKILL);
        waitForExit(std::chrono::milliseconds(5000));
    }
}

bool ChildProcess::isRunning()
{
    // A zero wait does not block, but it reaps a process that has ended and stores its status for
    // waitForExit.
    return m_pid > 0 && !waitForExit(std::chrono::milliseconds(0));
}

} // namespace vantrel::test
