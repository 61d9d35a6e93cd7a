// Vantrel's idle cost with its tray icon shown, beside a minimal Qt tray program on the same desktop.
//
// Both start on one private desktop with a tray; once each has settled (no context switch for a
// second), resident memory and context switches (wake-ups) are read from /proc over 30 seconds.
#include "tests/x11support/ChildProcess.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <thread>

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

struct ProcessSample {
    long residentKiB = 0;
    long contextSwitches = 0; // voluntary and involuntary, every thread
};

ProcessSample sample(pid_t pid)
{
    ProcessSample result;
    const QString taskFolder = QStringLiteral("/proc/%1/task").arg(pid);
    for (const auto &task : std::filesystem::directory_iterator(taskFolder.toStdString())) {
        QFile status(QString::fromStdString(task.path().string() + "/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                result.contextSwitches += line.split(':').last().trimmed().toLong();
        }
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                result.residentKiB = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return result;
}

// Waits until the process has not been woken for a whole second (at most 20 seconds).
bool settle(pid_t pid)
{
    const auto deadline = bench::Clock::now() + 20s;
    long last = sample(pid).contextSwitches;
    while (bench::Clock::now() < deadline) {
        std::this_thread::sleep_for(1s);
        const long now = sample(pid).contextSwitches;
        if (now == last)
            return true;
        last = now;
    }
    return false;
}

std::unique_ptr<ChildProcess> start(const X11TestDesktop &desktop, const std::string &program,
                                    const std::string &config)
{
    ChildProcess::Options options;
    options.environment = desktop.environment();
    options.environment.push_back("XDG_CONFIG_HOME=" + config);
    options.logFile = desktop.folder() + "/" + std::filesystem::path(program).filename().string() + ".log";
    return std::make_unique<ChildProcess>(program, std::vector<std::string>{}, options);
}

} // namespace

int main()
{
    const int seconds = bench::runsFromEnvironment("VANTREL_BENCH_IDLE_SECONDS", 30);
    X11TestDesktop desktop;
    auto tray = desktop.startTray();
    const std::string config = desktop.folder() + "/config";
    std::filesystem::create_directories(config);
    // Both shortcuts registered and both permissions granted: Vantrel starts with its icon alone.
    auto vantrel = start(desktop, VANTREL_PROGRAM, config);
    auto peer = start(desktop, VANTREL_TRAY_PEER, config);
    const bool settled = settle(vantrel->pid()) && settle(peer->pid());
    if (!settled)
        std::printf("warning: a program kept waking up before the measurement began\n");

    const ProcessSample vantrelBefore = sample(vantrel->pid()), peerBefore = sample(peer->pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const ProcessSample vantrelAfter = sample(vantrel->pid()), peerAfter = sample(peer->pid());

    const double vantrelMiB = vantrelAfter.residentKiB / 1024.0, peerMiB = peerAfter.residentKiB / 1024.0;
    std::printf("Idle with the tray icon shown, %d s (goal: at most 30 MB resident, no wake-ups)\n", seconds);
    std::printf("%-24s %12s %22s\n", "program", "resident", "wake-ups in the period");
    std::printf("%-24s %9.1f MB %22ld\n", "Vantrel", vantrelMiB,
                vantrelAfter.contextSwitches - vantrelBefore.contextSwitches);
    std::printf("%-24s %9.1f MB %22ld\n", "minimal Qt tray program", peerMiB,
                peerAfter.contextSwitches - peerBefore.contextSwitches);
    std::printf("resident ratio Vantrel / minimal tray program: %.2f\n", vantrelMiB / peerMiB);
    return 0;
}
