// What /proc tells about a process: start time (to tell a reused pid apart) and executable.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel::desktop {

struct ProcessStat {
    char state = '?';            // 'R', 'S', ... 'Z' for a zombie
    std::uint64_t startTime = 0; // clock ticks after boot
};
// The fields we need from the text of /proc/PID/stat; none when malformed.
std::optional<ProcessStat> parseStat(const QByteArray &statText);
// The process's start time, or none when it does not exist (any more) or is a zombie.
std::optional<std::uint64_t> processStartTime(std::int32_t pid);
// True while the process with this pid is the one that started at startTime.
bool isSameProcess(std::int32_t pid, std::uint64_t startTime);
// The executable's path; empty when it cannot be read (another user's process, or gone).
QString executablePath(std::int32_t pid);

} // namespace vantrel::desktop
