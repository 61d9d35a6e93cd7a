/*
 * Checks two small value types: an error that must carry its text unchanged through both of its
 * accessors, and a move result that counts as moved only without a warning.
 */
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/VantrelError.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(VantrelErrorTest, ReportsItsMessageVerbatim)
{
    // Covers an empty text, a plain one, and one with non-ASCII letters and percent signs, which
    // must not be read as a format. what() has to hold UTF-8 for the last to survive.
    for (const QString &text :
         {QString(), QStringLiteral("This app has quit. Refresh the list."), QStringLiteral("ウインドウ %1$@ 100%")}) {
        try {
            throw VantrelError(text);
        } catch (const std::exception &e) {
            const auto *error = dynamic_cast<const VantrelError *>(&e);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->message(), text);
            EXPECT_EQ(QString::fromUtf8(e.what()), text);
        }
    }
}

TEST(MoveResultTest, WarningMakesTheOnlyDifference)
{
    EXPECT_TRUE(AccessibilityService::MoveResult::moved().isMoved());
    const auto warned = AccessibilityService::MoveResult::movedWithWarning("Check the window.");
    EXPECT_FALSE(warned.isMoved());
    EXPECT_EQ(warned.warning, "Check the window.");
}
