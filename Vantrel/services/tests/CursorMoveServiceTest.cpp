/*
 * Drives CursorMoveService::move against a simulated desktop with two displays and checks where
 * the pointer lands or which message the user gets. Panel frames are global with y pointing up,
 * while warps are recorded in the target display's own coordinates with y pointing down, so the
 * expected points include that flip. The fixture turns a thrown VantrelError into an optional
 * text, which lets one comparison cover success and failure. Refusals must leave both the warp
 * list and the pointer position untouched.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/CursorMoveService.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/VantrelError.h"

#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// Doubles as the English text and as the key for looking up the Japanese entry.
const QString disconnected = "This display is no longer connected. Show the launcher again.";

struct CursorMoveServiceTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;

    CursorMoveServiceTest()
    {
        // The second rectangle is 30 shorter than the first. Landing points are measured from the
        // first: 1080 - 570 gives 510, where 1050 would give 480.
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, std::nullopt});
        // Right of the main display, its top 200 points higher.
        desktop.displays().add({2, "Side", {1920, 0, 1280, 1280}, {1920, 0, 1280, 1280}, std::nullopt});
    }

    Screen screen(std::uint32_t id)
    {
        for (const Screen &s : desktop.displays().screens()) {
            if (s.displayID == id)
                return s;
        }
        // An unknown id still yields a usable Screen value, but one that the desktop does not
        // list.
        return {id, "gone", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    }

    // The message thrown by a move, or none when it succeeded.
    std::optional<QString> move(const Screen &target, const Rect &frame)
    {
        try {
            // Only VantrelError becomes a text; another exception type escapes and fails the test.
            CursorMoveService::move(desktop.displays(), desktop.pointer(), target, frame);
        } catch (const VantrelError &error) {
            return error.message();
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(CursorMoveServiceTest, LandsBelowThePanelsTopEdge)
{
    struct Row {
        const char *name;
        std::uint32_t display;
        Rect frame;
        Point local; // top-left origin of the display, y down
    };
    // The pointer goes to the middle of the frame's width, and below its top by 30 or half its
    // height, whichever is less. On display 2 the frame's middle is x 2200 and its top y 1100, so
    // the local point is (2200 - 1920, 1280 - 1070) = (280, 210).
    const Row rows[] = {
        // Global (260, 570): 30 below the top edge at y 600.
        {"tall panel", 1, {100, 200, 320, 400}, {260, 510}},
        // 40 high: 20 below its top edge (y 540).
        {"low panel", 1, {100, 500, 320, 40}, {260, 560}},
        {"60 high: exactly 30", 1, {0, 0, 100, 60}, {50, 1050}},
        // Reaching above the display's top edge: one point below it.
        {"above the top", 1, {100, 1000, 320, 400}, {260, 1}},
        {"off the left edge", 1, {-500, 200, 200, 400}, {1, 510}},
        {"second display", 2, {2000, 800, 400, 300}, {280, 210}},
        {"standardized frame", 1, {420, 600, 320 - 640, -400}, {260, 510}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(move(screen(row.display), row.frame), std::nullopt) << row.name;
        // Stops here when nothing was recorded, because back() on an empty list is undefined.
        ASSERT_FALSE(desktop.pointer().warps().empty()) << row.name;
        EXPECT_EQ(desktop.pointer().warps().back().displayID, row.display) << row.name;
        EXPECT_EQ(desktop.pointer().warps().back().local, row.local) << row.name;
    }
    // The example panel on the main display, read back: the pointer sits at (260, 510).
    EXPECT_EQ(move(screen(1), {100, 200, 320, 400}), std::nullopt);
    EXPECT_EQ(desktop.pointer().position(), (Point{260, 510}));
}

TEST_F(CursorMoveServiceTest, AGoneDisplayRequestsNoWarp)
{
    // Taken while the display is still connected, so the later moves use an outdated Screen value.
    const Screen side = screen(2);
    desktop.displays().setActive(2, false);
    EXPECT_EQ(move(side, {2000, 800, 400, 300}), disconnected);
    desktop.displays().remove(2);
    EXPECT_EQ(move(side, {2000, 800, 400, 300}), disconnected);

    // A frame or screen that cannot be placed counts as a gone display too.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(move(screen(1), {nan, 200, 320, 400}), disconnected);
    // Display 1 is still connected, so it is the empty frame alone that causes the refusal.
    Screen empty = screen(1);
    empty.frame = {0, 0, 0, 0};
    EXPECT_EQ(move(empty, {100, 200, 320, 400}), disconnected);
    EXPECT_TRUE(desktop.pointer().warps().empty());
    EXPECT_EQ(desktop.pointer().position(), std::nullopt);
}

TEST_F(CursorMoveServiceTest, AFailedWarpNamesItsCode)
{
    // A known starting point shows that a failed warp leaves the pointer where it was.
    desktop.pointer().location = Point{5, 5};
    for (const int code : {1001, -42}) {
        desktop.pointer().failureCode = code;
        EXPECT_EQ(move(screen(1), {100, 200, 320, 400}),
                  QString("Could not move the pointer (%1). Try again.").arg(code));
    }
    EXPECT_EQ(desktop.pointer().position(), (Point{5, 5}));

    texts.setLanguage(AppLanguagePreference::japanese);
    // The failure code is still -42 from the last turn of the loop.
    EXPECT_EQ(move(screen(1), {100, 200, 320, 400}),
              L10n::format(*L10n::entry("ja", "Could not move the pointer (%1$@). Try again."), {"-42"}));
    // The missing display is reported although the failure code is still set, so the connection is
    // checked before the warp's result matters.
    desktop.displays().setActive(1, false);
    EXPECT_EQ(move(screen(1), {100, 200, 320, 400}), L10n::entry("ja", disconnected));
}
