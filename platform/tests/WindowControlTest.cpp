// The numbers window-control errors show, and the value-or-error a request answers.
#include "platform/WindowControl.h"

#include <gtest/gtest.h>

#include <set>

using namespace vantrel;

// Pins the fixed number behind each window-control error and the way a result carries either a
// value or an error. The first test walks one table in both directions, so a changed or swapped
// number fails there. The second builds results by hand and checks that ok(), valueOr() and
// error() agree with each other.
TEST(WindowControlErrorTest, EachErrorKeepsTheNumberUserTextsShowAndMapsBack)
{
    // The numbers stored and shown texts carry ("Could not control this window (AX: -25202)").
    const std::vector<std::pair<WindowControlError, int>> table = {
        {WindowControlError::failed, -25200},         {WindowControlError::invalidArgument, -25201},
        {WindowControlError::windowGone, -25202},     {WindowControlError::refused, -25204},
        {WindowControlError::unsupported, -25205},    {WindowControlError::noAction, -25206},
        {WindowControlError::notImplemented, -25208}, {WindowControlError::notPermitted, -25211},
        {WindowControlError::noValue, -25212},
    };
    std::set<int> numbers;
    for (const auto &[error, number] : table) {
        SCOPED_TRACE(number);
        EXPECT_EQ(windowControlErrorNumber(error), number);
        EXPECT_EQ(windowControlErrorFromNumber(number), error);
        numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), table.size()) << "no two errors share a number";
    EXPECT_EQ(windowControlErrorNumber(std::optional<WindowControlError>()), 0) << "success";
    // Zero means success, two numbers are gaps inside the table and 1 lies outside it, so none may
    // turn into an error.
    for (int unknown : {0, -25203, -25207, 1})
        EXPECT_EQ(windowControlErrorFromNumber(unknown), std::nullopt) << unknown;
}

TEST(WindowControlErrorTest, AResultHoldsItsValueOrItsError)
{
    // False is a valid value: ok() must still be true and valueOr() must hold false, not nullopt.
    const WindowResult<bool> no(false);
    ASSERT_TRUE(no.ok());
    EXPECT_FALSE(no.value());
    EXPECT_EQ(no.valueOr(), false);
    EXPECT_EQ(no.error(), std::nullopt);

    const WindowResult<bool> gone(WindowControlError::windowGone);
    EXPECT_FALSE(gone.ok());
    EXPECT_EQ(gone.valueOr(), std::nullopt);
    EXPECT_EQ(gone.error(), WindowControlError::windowGone);

    // With no value to carry, a default-constructed result is the success case.
    const WindowResult<void> done;
    EXPECT_TRUE(done.ok());
    const WindowResult<void> refused(WindowControlError::refused);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(windowControlErrorNumber(refused.error()), -25204);
}
