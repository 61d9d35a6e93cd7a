// A child process that dies with its parent: started with pipes, ended by its owner.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::test {

class ChildProcess final {
public:
    struct Options {
        std::vector<std::string> environment; // NAME=VALUE entries added to the parent's
        bool pipeInput = false;
        bool pipeOutput = false;
        int keepDescriptor = -1;     // a descriptor the child inherits (Xvfb -displayfd)
        std::string logFile;         // the child's standard error (and output unless piped); /dev/null when empty
        bool inheritOutput = false;  // keep the parent's standard output and error instead
        bool personsCommand = false; // a command a person typed: any program in PATH
    };

    // Starts the program (a path, or a name looked up in PATH, which must be listed in
    // scripts/external-programs unless it is a person's command). Throws std::runtime_error.
    ChildProcess(const std::string &program, const std::vector<std::string> &arguments, const Options &options);
    // Ends the process (SIGTERM, then SIGKILL after a grace period) and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }
    // Writes one line to the child's standard input.
    void writeLine(const std::string &line);
    // Closes the child's standard input (a client then ends by itself).
    void closeInput();
    // The next line of the child's output; none on time-out or end of output.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Waits for the process to end by itself; its exit status, or none on time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, a grace period, then SIGKILL; reaps the process.
    void terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    bool isRunning();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffer;
    std::optional<int> m_status;
};

} // namespace vantrel::test
