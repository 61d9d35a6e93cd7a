// What /proc tells about a process: start time (to tell a reused pid apart) and executable.
#include "platform/desktop/ProcessInfo.h"

#include <QFile>
#include <QFileInfo>

namespace vantrel::desktop {

std::optional<ProcessStat> parseStat(const QByteArray &statText)
{
    // The command name in parentheses may itself hold spaces and parentheses: fields start
    // after the last ')'. starttime is field 22; the text after ')' begins with field 3.
    const int close = statText.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = statText.mid(close + 1).simplified().split(' ');
    constexpr int startTimeIndex = 22 - 3;
    if (fields.size() <= startTimeIndex)
        return std::nullopt;
    bool ok = false;
    const std::uint64_t value = fields[startTimeIndex].toULongLong(&ok);
    if (!ok || fields[0].size() != 1)
        return std::nullopt;
    return ProcessStat{fields[0][0], value};
}

std::optional<std::uint64_t> processStartTime(std::int32_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto stat = parseStat(file.read(4096));
    if (!stat || stat->state == 'Z' || stat->state == 'X')
        return std::nullopt;
    return stat->startTime;
}

bool isSameProcess(std::int32_t pid, std::uint64_t startTime)
{
    const auto now = processStartTime(pid);
    return now && *now == startTime;
}

QString executablePath(std::int32_t pid)
{
    if (pid <= 0)
        return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

} // namespace vantrel::desktop
