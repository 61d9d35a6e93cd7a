/*
 * Runs the accessibility adapter against a simulated desktop and checks what it makes of window
 * properties that are present, missing, malformed or failing. Each test scripts a simulated
 * application or window, calls the adapter, then compares the answer or the simulated window's own
 * state and action counts. Listings and property reads degrade to an issue text, false or nothing,
 * while a failed write throws a VantrelError whose text holds the error code. The scripted faults
 * stay set until cleared, so tables either make a new desktop or window for each row or clear the
 * faults between rows.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/VantrelError.h"

#include "tests/support/EnglishTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// NaN compares false with every number, so a plain test such as width <= 0 would let it through;
// the listing rows use it to show that such frames are filtered out.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The order of the members matters: `app` is a reference into the desktop's workspace and the
// service is built on the desktop's platform, so the desktop is made before both and destroyed
// after them.
struct AccessibilityServiceTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;
    SimApp &app = desktop.workspace().addApp(501, "Editor");
    AccessibilityService service{desktop.platform()};

    AccessibilityServiceTest()
    {
        // Display rectangles have a bottom-left origin, window frames a top-left one. This work
        // area covers y 0 to 1050 of 1080, so its top edge is 1080 - 1050 = 30 points below the
        // top of the display, and in window coordinates it becomes (0, 30, 1920, 1050).
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, std::nullopt});
    }
};

const QString listingIssue = "Could not get window information. Check that the app is responding.";

} // namespace

// Keeps three outcomes apart: a failed read gives an issue, a list that was read and is empty
// allows reopening, and a list without a usable window gives neither. A missing value is not a
// failure, but it is no empty list either, so it does not allow reopening.
TEST_F(AccessibilityServiceTest, ListingDecisionTable)
{
    struct Row {
        const char *name;
        // Applied to the row's application before the adapter is made, so the listing already
        // meets the scripted state.
        std::function<void(SimApp &)> script;
        std::vector<QString> titles;
        std::optional<QString> issue;
        bool canReopen;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"no value: the application keeps no window list",
         [](SimApp &a) { a.windowsReadError = WindowControlError::noValue; }, {}, std::nullopt, false},
        {"other failure", [](SimApp &a) { a.windowsReadError = WindowControlError::refused; }, {}, listingIssue, false},
        {"application not answering", [](SimApp &a) { a.unresponsive = true; }, {}, listingIssue, false},
        {"absent value", [](SimApp &a) { a.windowsMalformed = true; }, {}, listingIssue, false},
        {"not a list of windows", [](SimApp &a) { a.windowsMalformed = true; }, {}, listingIssue, false},
        {"empty list", [](SimApp &) {}, {}, std::nullopt, true},
        {"every frame unreadable or empty",
         [](SimApp &a) {
             // Five windows, each dropped for its own reason: position error, size error, zero
             // width, zero height, and a size of the wrong kind. The application does have
             // windows, so canReopen stays false although the list comes out empty.
             a.addWindow({0, 0, 800, 600}).readErrors[SimProperty::position] = WindowControlError::refused;
             a.addWindow({0, 0, 800, 600}).readErrors[SimProperty::size] = WindowControlError::noValue;
             a.addWindow({0, 0, 0, 600});
             a.addWindow({0, 0, 800, 0});
             a.addWindow({0, 0, 800, 600}).malformedReads.insert(SimProperty::size);
         },
         {}, std::nullopt, false},
        {"non-finite values are left out, negative positions kept",
         [](SimApp &a) {
             // One window of five survives. NaN or infinity anywhere in the frame rules a window
             // out, and so does the width of -5, but -1920 and -40 are ordinary positions left of
             // and above the main display's origin.
             a.addWindow({0, 0, notANumber, 600}, "nan width");
             a.addWindow({0, 0, 800, infinity}, "infinite height");
             a.addWindow({notANumber, 0, 800, 600}, "nan x");
             a.addWindow({-1920, -40, 800, 600}, "left");
             a.addWindow({10, 10, -5, 600}, "negative width");
         },
         {"left"}, std::nullopt, false},
        {"missing or non-text titles read as empty",
         [](SimApp &a) {
             // A title never decides whether a window is listed. Missing, malformed or failing, it
             // becomes an empty text, and the windows keep the order in which they were added.
             a.addWindow({0, 0, 800, 600}, std::nullopt);
             a.addWindow({0, 0, 800, 600}, "t").malformedReads.insert(SimProperty::title);
             a.addWindow({0, 0, 800, 600}, "t").readErrors[SimProperty::title] = WindowControlError::refused;
             a.addWindow({0, 0, 800, 600}, "Report.txt");
         },
         {"", "", "", "Report.txt"}, std::nullopt, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A separate desktop for each row, since the windows and errors scripted by one row would
        // otherwise show up in the next row's listing.
        SimDesktop desk;
        SimApp &a = desk.workspace().addApp(700, "App");
        row.script(a);
        AccessibilityService ax(desk.platform());
        const auto list = ax.windows(a);
        std::vector<QString> titles;
        for (const WindowRecord &r : list.windows)
            titles.push_back(r.title);
        EXPECT_EQ(titles, row.titles);
        EXPECT_EQ(list.issue, row.issue);
        EXPECT_EQ(list.canReopen, row.canReopen);
    }
}

TEST_F(AccessibilityServiceTest, RecordsCarryTheWindowAsRead)
{
    SimWindow &plain = app.addWindow({-1920, 25.5, 800, 600}, "Notes");
    SimWindow &small = app.addWindow({10, 20, 300, 200}, "Palette");
    small.minimized = true;
    small.fullScreen = true;
    SimWindow &odd = app.addWindow({0, 0, 100, 100}, "Odd");
    // Neither state can be read: one value is of the wrong kind, the other read fails. Both must
    // come out as false, and the window must still be listed because its frame is readable.
    odd.malformedReads.insert(SimProperty::minimized);
    odd.readErrors[SimProperty::fullScreen] = WindowControlError::unsupported;

    const auto first = service.windows(app);
    // Asserted rather than expected, because the lines below index the list and would read past
    // its end if a window were missing.
    ASSERT_EQ(first.windows.size(), 3u);
    // Refers into `first`, which has to stay alive until the comparison with the second listing.
    const WindowRecord &r = first.windows[0];
    EXPECT_FALSE(r.id.isNull());
    EXPECT_EQ(r.element, plain.element());
    EXPECT_EQ(r.processID, 501);
    EXPECT_EQ(r.frame, (Rect{-1920, 25.5, 800, 600}));
    EXPECT_FALSE(r.isMinimized);
    EXPECT_FALSE(r.isFullscreen);
    EXPECT_FALSE(r.thumbnail);
    // The listing itself takes no picture; the record starts without a thumbnail and with this
    // text.
    EXPECT_EQ(r.previewMessage, "Preparing preview…");
    EXPECT_TRUE(first.windows[1].isMinimized);
    EXPECT_TRUE(first.windows[1].isFullscreen);
    EXPECT_FALSE(first.windows[2].isMinimized);
    EXPECT_FALSE(first.windows[2].isFullscreen);

    // Every listing makes new records of the same elements, each asked to time out after 0.3 s.
    const auto second = service.windows(app);
    ASSERT_EQ(second.windows.size(), 3u);
    EXPECT_NE(second.windows[0].id, r.id);
    EXPECT_EQ(second.windows[0].element, r.element);
    // 0.3f and the double 0.3 are different numbers, so this exact comparison depends on the float
    // literal.
    EXPECT_EQ(app.messagingTimeout, 0.3f);
    EXPECT_EQ(plain.messagingTimeout, 0.3f);
    EXPECT_EQ(odd.messagingTimeout, 0.3f);
}

TEST_F(AccessibilityServiceTest, ListingInJapaneseUsesTheJapaneseTexts)
{
    // Switched before either listing, so both the record's preview message and the issue have to
    // come out in Japanese.
    texts.setLanguage(AppLanguagePreference::japanese);
    app.addWindow({0, 0, 800, 600});
    EXPECT_EQ(service.windows(app).windows.at(0).previewMessage, "プレビューを準備中…");
    // An error that the decision table does not use; it leads to the same issue. The window added
    // above does not help, since the list as a whole cannot be read.
    app.windowsReadError = WindowControlError::failed;
    EXPECT_EQ(service.windows(app).issue,
              "ウインドウ情報を取得できませんでした。アプリが応答しているか確認してください。");
}

TEST_F(AccessibilityServiceTest, StandardWindowNeedsAReadableStandardRole)
{
    struct Row {
        const char *name;
        WindowRole role;
        std::optional<WindowControlError> readError; // the role read fails with this
        bool expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"standard window", WindowRole::standard, std::nullopt, true},
        {"dialog", WindowRole::dialog, std::nullopt, false},
        {"floating window", WindowRole::floating, std::nullopt, false},
        {"a window of no known kind", WindowRole::standard, WindowControlError::noValue, false},
        {"not a window", WindowRole::notWindow, std::nullopt, false},
        {"role unreadable", WindowRole::standard, WindowControlError::refused, false},
        {"not a window, though named nearly like one", WindowRole::notWindow, std::nullopt, false},
    };
    // clang-format on
    SimWindow &w = app.addWindow({0, 0, 800, 600});
    // Taken once, while the role is still readable, and used for all rows. The answers can only
    // differ from row to row because each call reads the role from the window again.
    const WindowRecord record = service.windows(app).windows.at(0);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Role errors stay set until cleared, and a leftover one would make a later row answer
        // false for the wrong reason.
        w.readErrors.clear();
        w.role = row.role;
        if (row.readError)
            w.readErrors[SimProperty::role] = *row.readError;
        EXPECT_EQ(service.isStandardWindow(record), row.expected);
    }
    // Back to the one role that is accepted, so the refusals below come from the malformed value
    // and the closed window alone.
    w.role = WindowRole::standard;
    w.malformedReads.insert(SimProperty::role);
    EXPECT_FALSE(service.isStandardWindow(record));
    w.malformedReads.clear();
    w.close();
    EXPECT_FALSE(service.isStandardWindow(record));
}

TEST_F(AccessibilityServiceTest, ReadersDegradeToFalseOrNothing)
{
    SimWindow &w = app.addWindow({5, 6, 700, 500});
    // One handle serves the whole test; the changing answers show that each reader asks the window
    // at the time of the call.
    const WindowHandle e = w.element();
    // The flag stays true from here on, so every false below comes from the failed read and not
    // from the window's state.
    w.minimized = true;
    EXPECT_TRUE(service.isMinimized(e));
    w.malformedReads.insert(SimProperty::minimized); // a value of another kind
    EXPECT_FALSE(service.isMinimized(e));
    // Cleared before the next fault is set, so that one fault at a time is tested.
    w.malformedReads.clear();
    w.readErrors[SimProperty::minimized] = WindowControlError::noValue; // no value at all
    EXPECT_FALSE(service.isMinimized(e));
    w.fullScreen = true;
    w.readErrors[SimProperty::fullScreen] = WindowControlError::refused;
    EXPECT_FALSE(service.isFullScreen(e));

    EXPECT_EQ(service.frame(e), (Rect{5, 6, 700, 500}));
    // A frame needs both its parts. Here the position is bad while the size is fine; below it is
    // the other way round, and either fault alone leaves no frame.
    w.malformedReads.insert(SimProperty::position);
    EXPECT_EQ(service.frame(e), std::nullopt);
    w.malformedReads.clear();
    w.readErrors[SimProperty::size] = WindowControlError::noValue;
    EXPECT_EQ(service.frame(e), std::nullopt);
    // With the scripted errors gone, closing the window is the only reason left for the missing
    // frame.
    w.readErrors.clear();
    w.close();
    EXPECT_EQ(service.frame(e), std::nullopt);
    desktop.permissions().accessibility = false;
    // A new, open window with a good frame, so the missing permission is what makes the read fail.
    EXPECT_EQ(service.frame(app.addWindow({0, 0, 10, 10}).element()), std::nullopt);
}

TEST_F(AccessibilityServiceTest, WriteFailureTextCarriesTheCode)
{
    SimWindow &w = app.addWindow({0, 0, 800, 600});
    service.move(w.element(), Point{40, 50});
    EXPECT_EQ(w.frame.origin(), (Point{40, 50}));

    // The code in the text depends on the error: this refusal gives -25204, the closed window
    // further down gives -25202.
    w.writeErrors[SimProperty::size] = WindowControlError::refused;
    try {
        service.resize(w.element(), Size{300, 200});
        // Reached only when the call did not throw; FAIL records the failure and returns from the
        // test.
        FAIL() << "no error";
    } catch (const VantrelError &e) {
        EXPECT_EQ(e.message(), "Could not control this window (AX: -25204). Refresh the list and try again.");
    }
    texts.setLanguage(AppLanguagePreference::japanese);
    // The error scripted above concerns size only and stays set. The move writes the position, so
    // it is the closed window that makes it fail.
    w.close();
    try {
        service.move(w.element(), Point{0, 0});
        FAIL() << "no error";
    } catch (const VantrelError &e) {
        EXPECT_EQ(e.message(),
                  "このウインドウを操作できませんでした（AX: -25202）。リストを更新してもう一度お試しください。");
    }
}

// There are two routes out of full screen. The state is written when the window reports it as
// settable; otherwise, also when that query fails, the button is pressed. A failed write is final:
// the second row expects no press after it.
TEST_F(AccessibilityServiceTest, FullScreenExitRequestPaths)
{
    struct Row {
        const char *name;
        std::function<void(SimWindow &)> script;
        bool accepted;
        // Compared with the simulated window's own field, not with a read through the adapter, so
        // it also holds in rows where reading the state is scripted to fail.
        bool stillFullScreen;
        int buttonPresses;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"settable state is written", [](SimWindow &) {}, true, false, 0},
        {"state write fails",
         [](SimWindow &w) { w.writeErrors[SimProperty::fullScreen] = WindowControlError::refused; }, false, true, 0},
        {"not settable: the button is pressed", [](SimWindow &w) { w.fullScreenSettable = false; }, true, false, 1},
        {"settable query fails: the button is pressed",
         [](SimWindow &w) { w.settableErrors[SimProperty::fullScreen] = WindowControlError::refused; }, true, false, 1},
        {"exit refused through the button",
         [](SimWindow &w) {
             // The press is performed once and refused, so the count is 1 although the request is
             // not accepted.
             w.fullScreenSettable = false;
             w.fullScreenExitRefused = true;
         },
         false, true, 1},
        {"not in full screen: nothing is pressed",
         [](SimWindow &w) {
             // The state is read before the button is touched. A full screen button works in both
             // directions, so a press here could take the window into full screen.
             w.fullScreenSettable = false;
             w.fullScreen = false;
         },
         false, false, 0},
        {"state unreadable", [](SimWindow &w) {
             // An unknown state is treated like a window outside full screen: without a confirmed
             // full screen state there is no press.
             w.fullScreenSettable = false;
             w.readErrors[SimProperty::fullScreen] = WindowControlError::refused;
         },
         false, true, 0},
        {"button without press",
         [](SimWindow &w) {
             w.fullScreenSettable = false;
             // The button exists but offers no press among its actions, so nothing is tried on it.
             w.fullScreenButtonActions = {SimButtonAction::showMenu};
         },
         false, true, 0},
        {"no button",
         [](SimWindow &w) {
             w.fullScreenSettable = false;
             w.hasFullScreenButton = false;
         },
         false, true, 0},
        {"button answer is no button",
         [](SimWindow &w) {
             // The window answers the question for its button with a value of another kind, which
             // has to end like a missing button.
             w.fullScreenSettable = false;
             w.malformedReads.insert(SimProperty::fullScreenButton);
         },
         false, true, 0},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row adds a window of its own, so press counts start at zero and scripted faults do
        // not reach later rows.
        SimWindow &w = app.addWindow({0, 0, 800, 600});
        // Set before the script runs, so that a row can take it back, as the one outside full
        // screen does.
        w.fullScreen = true;
        row.script(w);
        EXPECT_EQ(service.requestFullscreenExit(w.element()), row.accepted);
        EXPECT_EQ(w.fullScreen, row.stillFullScreen);
        EXPECT_EQ(w.count("fullScreenButton perform press"), row.buttonPresses);
    }
}

TEST_F(AccessibilityServiceTest, MaximizeRequestPaths)
{
    const Rect workArea{0, 30, 1920, 1050}; // the main display's work area, top-left origin
    struct Row {
        const char *name;
        std::function<void(SimWindow &)> script;
        bool accepted;
        const char *action; // what was performed on the zoom button, or nullptr
    };
    const std::vector<Row> rows = {
        {"zoom action", [](SimWindow &) {}, true, "zoomButton perform zoom"},
        {"press on a zoom button", [](SimWindow &w) { w.zoomButtonActions = {SimButtonAction::press}; }, true,
         "zoomButton perform press"},
        {"press on another kind of button",
         [](SimWindow &w) {
             w.zoomButtonActions = {SimButtonAction::press};
             // The same press action as in the row above, but on a button of another kind. The
             // kind alone must stop the request before anything is performed.
             w.zoomButtonKind = SimButton::fullScreen;
         },
         false, nullptr},
        {"no usable action", [](SimWindow &w) { w.zoomButtonActions = {}; }, false, nullptr},
        {"actions unreadable", [](SimWindow &w) { w.buttonErrors[SimButton::zoom] = WindowControlError::refused; },
         false, nullptr},
        {"no zoom button", [](SimWindow &w) { w.hasZoomButton = false; }, false, nullptr},
        {"zoom refused", [](SimWindow &w) { w.zoomBehaviour = SimWindow::ZoomBehaviour::refuse; }, false,
         "zoomButton perform zoom"},
    };
    // All rows start from the same frame, which differs from the work area in position and size,
    // so both a zoom and its absence are visible.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = app.addWindow({200, 200, 800, 600});
        row.script(w);
        const bool accepted = service.maximizeWithoutFullScreen(w.element());
        EXPECT_EQ(accepted, row.accepted);
        // Acceptance and effect must agree: an accepted request fills the work area exactly, any
        // other leaves the frame as it was. The refused zoom belongs to the second group although
        // its action was performed.
        EXPECT_EQ(w.frame, accepted ? workArea : Rect(200, 200, 800, 600));
        // The shorter text matches whichever action was performed on the zoom button. Together
        // with the exact count below it proves that one action took place and that it was the
        // expected one.
        EXPECT_EQ(w.count("zoomButton perform"), row.action ? 1 : 0);
        if (row.action) {
            EXPECT_EQ(w.count(row.action), 1);
        }
    }
}
