// Gives back the memory a sleeping program does not use: the heap's free pages and the pages of
// read-only file mappings (libraries' code and constants, fonts) that hold nothing of its own.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel {

class ResidentPages final {
public:
    // One mapping of /proc/self/smaps with what decides whether its pages can be dropped.
    struct Mapping {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        QByteArray permissions; // "r-xp", "rw-s", ...
        QByteArray path;        // a file, "[heap]", "/memfd:..." or empty
        std::size_t residentKiB = 0;
        std::size_t anonymousKiB = 0;
        std::size_t dirtyKiB = 0; // private and shared
        bool locked = false;
    };

    // The mappings of an smaps text, in order; lines it does not know are skipped.
    static std::vector<Mapping> parseSmaps(const QByteArray &smaps);
    // Whether dropping the mapping's pages loses nothing: a file mapped without write permission,
    // no page changed or copied on write (relocated data after RELRO is read-only too, but its
    // pages are the process's own), nothing locked. Such pages come back from the system's file
    // cache by minor faults when touched again.
    static bool isReleasable(const Mapping &mapping);

    // Trims the heap and drops the resident pages of every releasable mapping of this process.
    // Returns the KiB that were resident in the mappings dropped.
    static std::size_t release();
};

} // namespace vantrel
