// What /proc tells about a process: the stat line's fields, liveness, the executable.
#include "platform/desktop/ProcessInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vantrel::desktop;

// Checks the stat parser on fixed lines, then the process lookups on the test's own process.
TEST(ProcessInfoTest, StatParsingSurvivesOddCommandNames)
{
    const QByteArray plain = "1234 (bash) S 1 1234 1234 0 -1 4194560 1 2 3 4 5 6 7 8 20 0 1 0 987654 1000 100";
    EXPECT_EQ(parseStat(plain)->startTime, 987654u);
    EXPECT_EQ(parseStat(plain)->state, 'S');
    // The command name itself holds parentheses and spaces, so it ends at the last ")": Z is the
    // state and, 19 fields after it, 42 is the start time.
    const QByteArray odd = "99 (a) b) (c) Z 1 99 99 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 42 0 0";
    EXPECT_EQ(parseStat(odd)->startTime, 42u);
    EXPECT_EQ(parseStat(odd)->state, 'Z');
    EXPECT_EQ(parseStat("12 (short) S 1 2"), std::nullopt);
    EXPECT_EQ(parseStat("garbage"), std::nullopt);
}

TEST(ProcessInfoTest, OwnProcessIsAliveAndNoProcessIsNot)
{
    const auto start = processStartTime(std::int32_t(::getpid()));
    ASSERT_TRUE(start);
    EXPECT_TRUE(isSameProcess(std::int32_t(::getpid()), *start));
    // Process numbers are reused, so a different start time under the same number means another
    // process.
    EXPECT_FALSE(isSameProcess(std::int32_t(::getpid()), *start + 1));
    EXPECT_EQ(processStartTime(0), std::nullopt);
    EXPECT_EQ(processStartTime(-5), std::nullopt);
    EXPECT_FALSE(executablePath(std::int32_t(::getpid())).isEmpty());
}
