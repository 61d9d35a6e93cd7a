// Gives back the memory a sleeping program does not use: the heap's free pages and the pages of
// read-only file mappings (libraries' code and constants, fonts) that hold nothing of its own.
#include "platform/ResidentPages.h"

#include <QFile>

#include <malloc.h>
#include <sys/mman.h>

namespace vantrel {

namespace {

// "Name:   123 kB" -> 123 when the line starts with the name.
bool readKiB(const QByteArray &line, const char *name, std::size_t &value)
{
    if (!line.startsWith(name))
        return false;
    bool ok = false;
    const QList<QByteArray> fields = line.simplified().split(' ');
    const std::size_t number = fields.size() >= 2 ? fields.at(1).toULongLong(&ok) : 0;
    if (ok)
        value = number;
    return true;
}

} // namespace

std::vector<ResidentPages::Mapping> ResidentPages::parseSmaps(const QByteArray &smaps)
{
    std::vector<Mapping> mappings;
    for (const QByteArray &line : smaps.split('\n')) {
        if (line.isEmpty())
            continue;
        // A mapping starts with "start-end perms offset dev inode [path]"; its details follow as
        // "Name: value" lines, whose names have no '-' before the colon.
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && line.indexOf(':') > space) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            bool startOk = false, endOk = false;
            Mapping mapping;
            mapping.start = std::uintptr_t(line.left(dash).toULongLong(&startOk, 16));
            mapping.end = std::uintptr_t(line.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16));
            if (!startOk || !endOk || fields.size() < 5)
                continue;
            mapping.permissions = fields.at(1);
            // The path may hold spaces: everything after the fifth field.
            int from = space;
            for (int skipped = 0; skipped < 4 && from >= 0; ++skipped) {
                while (from < line.size() && line.at(from) == ' ')
                    ++from;
                from = line.indexOf(' ', from);
            }
            mapping.path = from < 0 ? QByteArray() : line.mid(from).trimmed();
            mappings.push_back(std::move(mapping));
            continue;
        }
        if (mappings.empty())
            continue;
        Mapping &current = mappings.back();
        std::size_t value = 0;
        if (readKiB(line, "Rss:", value))
            current.residentKiB = value;
        else if (readKiB(line, "Anonymous:", value))
            current.anonymousKiB = value;
        else if (readKiB(line, "Private_Dirty:", value) || readKiB(line, "Shared_Dirty:", value))
            current.dirtyKiB += value;
        else if (readKiB(line, "Locked:", value))
            current.locked = current.locked || value > 0;
        else if (line.startsWith("VmFlags:"))
            current.locked = current.locked || line.contains(" lo");
    }
    return mappings;
}

bool ResidentPages::isReleasable(const Mapping &mapping)
{
    // A file's path is absolute; memfd and System V segments look like one but are memory.
    const bool file = mapping.path.startsWith('/') && !mapping.path.startsWith("/memfd:")
                      && !mapping.path.startsWith("/SYSV") && !mapping.path.endsWith("(deleted)");
    return file && mapping.permissions.size() >= 2 && mapping.permissions.at(0) == 'r'
           && !mapping.permissions.contains('w') && mapping.residentKiB > 0 && mapping.anonymousKiB == 0
           && mapping.dirtyKiB == 0 && !mapping.locked && mapping.end > mapping.start;
}

std::size_t ResidentPages::release()
{
    std::size_t released = 0;
    {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        if (smaps.open(QIODevice::ReadOnly)) {
            for (const Mapping &mapping : parseSmaps(smaps.readAll())) {
                // Clean pages of a file mapped read-only: the next touch maps the same bytes again.
                // (The loader maps what it relocates writable first, so no page in the middle of
                // relocation looks clean and read-only here.)
                if (isReleasable(mapping)
                    && madvise(reinterpret_cast<void *>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED)
                           == 0)
                    released += mapping.residentKiB;
            }
        }
    }
    // After the reading above freed its text and lines too.
    malloc_trim(0);
    return released;
}

} // namespace vantrel
