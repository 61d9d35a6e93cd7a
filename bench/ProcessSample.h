// What /proc says about a running process: resident memory and wake-ups (context switches of every thread).
#pragma once

#include "bench/BenchTiming.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vantrel::bench {

struct ProcessSample {
    long residentKiB = 0;
    long anonymousKiB = 0, fileKiB = 0, sharedKiB = 0; // its parts: heap and stacks, mapped files, shared memory
    long contextSwitches = 0;                          // voluntary and involuntary, every thread
};

inline ProcessSample sampleProcess(pid_t pid)
{
    ProcessSample result;
    const std::string taskFolder = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(taskFolder, error)) {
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
            const auto value = [&line] {
                return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLong();
            };
            if (line.startsWith("VmRSS:"))
                result.residentKiB = value();
            else if (line.startsWith("RssAnon:"))
                result.anonymousKiB = value();
            else if (line.startsWith("RssFile:"))
                result.fileKiB = value();
            else if (line.startsWith("RssShmem:"))
                result.sharedKiB = value();
        }
    }
    return result;
}

// Waits until the process has not been woken for `quiet` (at most `patience`); false on time-out.
inline bool settleProcess(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds patience)
{
    const auto deadline = Clock::now() + patience;
    long last = sampleProcess(pid).contextSwitches;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(quiet);
        const long now = sampleProcess(pid).contextSwitches;
        if (now == last)
            return true;
        last = now;
    }
    return false;
}

} // namespace vantrel::bench
