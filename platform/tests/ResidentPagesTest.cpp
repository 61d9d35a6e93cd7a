#include "platform/ResidentPages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace vantrel;

namespace {

// Two details of each mapping, as the kernel prints them; the path of the third holds spaces.
const QByteArray smapsText = R"(55d0a0000000-55d0a0100000 r-xp 00001000 08:01 1234   /usr/lib/libcode.so.6
Rss:                 400 kB
Anonymous:             0 kB
Private_Dirty:         0 kB
Shared_Dirty:          0 kB
Locked:                0 kB
VmFlags: rd ex mr mw me sd
55d0a0100000-55d0a0110000 r--p 00100000 08:01 1234   /usr/lib/libcode.so.6
Rss:                  64 kB
Anonymous:            64 kB
Private_Dirty:        64 kB
Shared_Dirty:          0 kB
Locked:                0 kB
VmFlags: rd mr mw me ac sd
7f0000000000-7f0000100000 r--s 00000000 08:01 99     /usr/share/fonts/Some Font.ttf
Rss:                 120 kB
Anonymous:             0 kB
Private_Dirty:         0 kB
Shared_Dirty:          0 kB
Locked:                0 kB
VmFlags: rd mr me ms sd
7f0000100000-7f0000200000 rw-p 00000000 08:01 1234   /usr/lib/libdata.so
Rss:                   8 kB
Anonymous:             0 kB
Private_Dirty:         0 kB
Shared_Dirty:          0 kB
Locked:                0 kB
VmFlags: rd wr mr mw me ac sd
7f0000200000-7f0000300000 rw-s 00000000 00:01 77     /memfd:backing (deleted)
Rss:                1400 kB
Anonymous:             0 kB
Private_Dirty:         0 kB
Shared_Dirty:       1400 kB
Locked:                0 kB
VmFlags: rd wr sh mr mw me ms sd
7f0000300000-7f0000400000 r--p 00000000 00:00 0      [vvar]
Rss:                   4 kB
Anonymous:             0 kB
Private_Dirty:         0 kB
Shared_Dirty:          0 kB
Locked:                0 kB
VmFlags: rd mr pf io de dd sd
7f0000400000-7f0000500000 r-xp 00000000 08:01 55     /usr/lib/libpinned.so
Rss:                  40 kB
Anonymous:             0 kB
Private_Dirty:         0 kB
Shared_Dirty:          0 kB
Locked:               40 kB
VmFlags: rd ex mr mw me lo sd
7f0000500000-7f0000600000 r--p 00000000 08:01 56     /usr/lib/old.so (deleted)
Rss:                  12 kB
Anonymous:             0 kB
Private_Dirty:         0 kB
Shared_Dirty:          0 kB
Locked:                0 kB
VmFlags: rd mr mw me sd
)";

// The resident KiB of the mapping that starts at this address in this process now.
std::size_t residentAt(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return 0;
    for (const ResidentPages::Mapping &mapping : ResidentPages::parseSmaps(smaps.readAll())) {
        if (mapping.start == reinterpret_cast<std::uintptr_t>(address))
            return mapping.residentKiB;
    }
    return 0;
}

} // namespace

// Only a file's clean pages mapped without write permission go: the rest is the process's own
// (relocated data, shared buffers) or not a file, and would be lost or cannot come back.
TEST(ResidentPagesTest, OnlyCleanReadOnlyFileMappingsAreReleasable)
{
    const std::vector<ResidentPages::Mapping> mappings = ResidentPages::parseSmaps(smapsText);
    ASSERT_EQ(mappings.size(), 8u);
    EXPECT_EQ(mappings[0].start, 0x55d0a0000000u);
    EXPECT_EQ(mappings[0].end, 0x55d0a0100000u);
    EXPECT_EQ(mappings[0].residentKiB, 400u);
    EXPECT_EQ(mappings[2].path, "/usr/share/fonts/Some Font.ttf");
    EXPECT_EQ(mappings[4].dirtyKiB, 1400u);

    const struct {
        const char *what;
        bool releasable;
    } expected[] = {
        {"library code", true},
        {"relocated constants (pages copied on write)", false},
        {"a font mapped shared, read-only", true},
        {"writable data", false},
        {"a shared memory file", false},
        {"the kernel's page", false},
        {"locked code", false},
        {"a file replaced on disk", false},
    };
    for (std::size_t i = 0; i < mappings.size(); ++i)
        EXPECT_EQ(ResidentPages::isReleasable(mappings[i]), expected[i].releasable) << expected[i].what;
}

// The pages of a file mapped read-only leave the process and come back with the same bytes; a
// private copy made read-only after it was written (as relocated data is) keeps what was written.
TEST(ResidentPagesTest, ReleasedPagesComeBackAndWrittenCopiesAreKept)
{
    const std::size_t pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t size = 64 * pageSize;
    QByteArray content(qsizetype(size), Qt::Uninitialized);
    for (std::size_t i = 0; i < size; ++i)
        content[qsizetype(i)] = char(i * 7 % 251);
    // A named file: an unnamed temporary one shows as deleted, which is never released.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("pages")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(content), qsizetype(size));
    ASSERT_TRUE(file.flush());
    // Written back, so its cached pages count as clean.
    ASSERT_EQ(fsync(file.handle()), 0);

    auto *readOnly = static_cast<unsigned char *>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.handle(), 0));
    ASSERT_NE(readOnly, MAP_FAILED);
    auto *written =
        static_cast<unsigned char *>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, file.handle(), 0));
    ASSERT_NE(written, MAP_FAILED);
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; i += pageSize)
        sum += readOnly[i];
    EXPECT_GT(sum, 0u);
    std::memset(written, 0x5a, size);
    ASSERT_EQ(mprotect(written, size, PROT_READ), 0);
    ASSERT_GT(residentAt(readOnly), 0u);

    EXPECT_GT(ResidentPages::release(), 0u);

    EXPECT_EQ(residentAt(readOnly), 0u);
    EXPECT_EQ(std::memcmp(readOnly, content.constData(), size), 0);
    EXPECT_EQ(residentAt(written), size / 1024);
    EXPECT_TRUE(std::all_of(written, written + size, [](unsigned char byte) { return byte == 0x5a; }));
    munmap(readOnly, size);
    munmap(written, size);
}
