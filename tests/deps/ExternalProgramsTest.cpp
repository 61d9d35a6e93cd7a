// Tests and the test desktop start only programs that scripts/external-programs lists, so a
// fresh machine's install-deps brings every one of them.
#include "tests/support/ExternalPrograms.h"
#include "tests/x11support/ChildProcess.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantrel::test;

namespace {

std::string refusal(const std::function<void()> &start)
{
    try {
        start();
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(ExternalProgramsTest, OnlyListedProgramsStartByName)
{
    EXPECT_NO_THROW(requireListedProgram("Xvfb"));
    EXPECT_NO_THROW(requireListedProgram("xcompmgr"));
    // The project's own programs and a person's command come by path.
    EXPECT_NO_THROW(requireListedProgram("/usr/bin/env"));

    const std::string message = refusal([] { requireListedProgram("xeyes"); });
    EXPECT_NE(message.find("xeyes is not listed in"), std::string::npos) << message;
    EXPECT_NE(message.find("scripts/external-programs"), std::string::npos) << message;
    // A prefix of a listed name is not listed.
    EXPECT_FALSE(refusal([] { requireListedProgram("Xvf"); }).empty());
}

TEST(ExternalProgramsTest, TheHarnessRefusesAnUnlistedProgramUnlessAPersonTypedIt)
{
    // A program every system has, but no command of the project starts.
    const std::string unlisted = "true";
    ChildProcess::Options options;
    const std::string message = refusal([&] { ChildProcess(unlisted, {}, options); });
    EXPECT_NE(message.find("true is not listed"), std::string::npos) << message;

    options.personsCommand = true;
    ChildProcess typed(unlisted, {}, options);
    const auto status = typed.waitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}
