/*
 * Checks how a window record from the accessibility listing is matched with an entry of the
 * capture list, and when that match yields an image. Tests set up windows, take the listing, fetch
 * the shareable windows and then ask PreviewService for an image or a card. The order matters: a
 * change made between listing and preview must be noticed, as must one made during the capture.
 * The simulation logs capture requests and paints each window in a colour derived from its id, so
 * tests can tell whether a capture ran and whose image came back. Asynchronous calls run to
 * completion on the virtual clock.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PreviewService.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// The order of the members matters: app, accessibility and previews are all built from desktop, so
// it must be initialised before them and destroyed after them.
struct PreviewServiceTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;
    SimApp &app = desktop.workspace().addApp(501, "Editor");
    AccessibilityService accessibility{desktop.platform()};
    PreviewService previews{desktop.platform()};

    PreviewServiceTest() { desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, std::nullopt}); }

    // Takes a fresh listing on each call. Records of one listing do not count as members of
    // another, so a test must pass a record together with the list it came from.
    std::vector<WindowRecord> listing() { return accessibility.windows(app).windows; }
    // Drives the clock until the listing is done. A failure inside it comes out here as an
    // exception.
    std::vector<CapturableWindow> shareable() { return test::runSync(desktop.clock(), previews.shareableWindows()); }
    // Fetches the capture list anew while the records may be older, as happens when a window
    // changes after it was listed. The stop token reaches the image call but not the fetching of
    // that list.
    std::optional<QImage> imageOf(const WindowRecord &record, const std::vector<WindowRecord> &among,
                                  std::stop_token stop = {})
    {
        return test::runSync(desktop.clock(), previews.image(record, among, shareable(), stop));
    }
    PreviewService::CardPreview cardOf(const WindowRecord &record, const std::vector<WindowRecord> &among,
                                       std::stop_token stop = {})
    {
        return test::runSync(desktop.clock(), previews.cardPreview(record, among, shareable(), stop));
    }
};

// Looks at two opposite corners instead of every pixel. The null test must come first, as a null
// image has no pixel to read.
bool isFilledWith(const QImage &image, const QColor &colour)
{
    return !image.isNull() && image.pixel(0, 0) == colour.rgba()
           && image.pixel(image.width() - 1, image.height() - 1) == colour.rgba();
}

} // namespace

TEST_F(PreviewServiceTest, ShareableWindowsKeepNormalWindowsWithASize)
{
    // Each of the next four windows differs from this one in a single respect, so a title that
    // wrongly turns up names the condition that failed: layer, width, height or capturability.
    app.addWindow({0, 0, 800, 600}, "Normal");
    app.addWindow({0, 0, 800, 600}, "Panel").layer = 3;
    app.addWindow({0, 0, 0, 600}, "No width");
    app.addWindow({0, 0, 800, 0}, "No height");
    app.addWindow({0, 0, 800, 600}, "Hidden from capture").capturable = false;
    // A window with no owner stays in the list. It is refused later, when records are paired with
    // capture entries.
    desktop.capture().extraWindows.push_back({77, std::nullopt, QString("Ownerless"), {0, 0, 300, 200}, 0});

    QStringList titles;
    for (const CapturableWindow &w : shareable())
        titles << w.title.value_or("?");
    EXPECT_EQ(titles, QStringList({"Normal", "Ownerless"}));
}

TEST_F(PreviewServiceTest, ListingAndCaptureFailuresAreThrown)
{
    app.addWindow({0, 0, 800, 600}, "Notes");
    // Records and capture list are taken while everything still works, so the first exception
    // below comes from the capture and not from preparing its arguments.
    const std::vector<WindowRecord> records = listing();
    const std::vector<CapturableWindow> windows = shareable();

    desktop.capture().captureError = QString("capture failed");
    EXPECT_THROW(test::runSync(desktop.clock(), previews.image(records[0], records, windows)), CaptureError);
    desktop.capture().listingError = QString("listing failed");
    EXPECT_THROW(shareable(), CaptureError);
    desktop.permissions().screenCapture = false;
    EXPECT_THROW(shareable(), CaptureError);
}

TEST_F(PreviewServiceTest, ImageSizeKeepsTheLongerSideAtMost640)
{
    // The longer side is scaled down to 640 and the other by the same factor, dropping fractions:
    // 1600x900 has the factor 0.4 and gives 640x360, and 1077x600 gives 356 from about 356.5.
    // Smaller frames are not enlarged, so 300x200 stays. No side falls below 1: 6400x3 would give
    // 0.3 for its height and gets 1.
    struct Row {
        Rect frame;
        QSize size;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {{0, 0, 1600, 900}, {640, 360}}, {{0, 0, 300, 200}, {300, 200}},   {{0, 0, 900, 1600}, {360, 640}},
        {{0, 0, 640, 480}, {640, 480}},  {{0, 0, 2000, 2000}, {640, 640}}, {{0, 0, 6400, 3}, {640, 1}},
        {{0, 0, 1921, 1081}, {640, 360}}, {{0, 0, 0.5, 0.5}, {1, 1}},
        // 1077 × (640 / 1077) comes out just below 640 in floating point; the longer side stays 640.
        {{0, 0, 1077, 600}, {640, 356}},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(PreviewService::imageSize(row.frame), row.size) << row.frame.width << "x" << row.frame.height;

    // The same rule through a real request: the simulated capture must be asked for 640x360, not
    // for the full 1600x900 with scaling afterwards.
    app.addWindow({10, 20, 1600, 900}, "Wide");
    const std::vector<WindowRecord> records = listing();
    const std::optional<QImage> image = imageOf(records[0], records);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(640, 360));
    ASSERT_EQ(desktop.capture().requests().size(), 1u);
    EXPECT_EQ(desktop.capture().requests()[0].width, 640);
    EXPECT_EQ(desktop.capture().requests()[0].height, 360);
}

// One window of interest ("Notes") among others; each row scripts the desktop after the listing
// and says whether the preview is that window's image and whether a capture was made.
TEST_F(PreviewServiceTest, PairingAndCurrencyDecideWhetherThereIsAnImage)
{
    // The before step is seen by both the listing and the capture list, while the after step shows
    // up only if the service reads the window again. Positions may differ by up to 6 points: x
    // going from 100 to 106 still pairs, 106.5 does not. A neighbour with the same title, 3 points
    // away, is within that range too, so neither can be chosen.
    struct Row {
        const char *name;
        std::function<void(SimApp &, SimWindow &notes)> before; // before the listing
        std::function<void(SimWindow &notes)> after;            // between listing and preview
        bool image;
        // Agrees with image in every row: a window that does not qualify is turned away before a
        // capture is requested, not after one has been made.
        bool captured;
    };
    const auto nothing = [](SimWindow &) {};
    // clang-format off
    const std::vector<Row> rows = {
        {"a plain window", [](SimApp &, SimWindow &) {}, nothing, true, true},
        {"minimized at listing: no capture", [](SimApp &, SimWindow &w) { w.minimized = true; }, nothing, false,
         false},
        {"minimized since listing", [](SimApp &, SimWindow &) {}, [](SimWindow &w) { w.minimized = true; }, false,
         false},
        {"moved by 6 points", [](SimApp &, SimWindow &) {}, [](SimWindow &w) { w.frame.x += 6; }, true, true},
        {"moved by 6.5 points", [](SimApp &, SimWindow &) {}, [](SimWindow &w) { w.frame.x += 6.5; }, false, false},
        {"resized", [](SimApp &, SimWindow &) {}, [](SimWindow &w) { w.frame.height += 20; }, false, false},
        {"retitled", [](SimApp &, SimWindow &) {}, [](SimWindow &w) { w.title = "Notes 2"; }, false, false},
        {"title no longer readable", [](SimApp &, SimWindow &) {},
         [](SimWindow &w) { w.readErrors[SimProperty::title] = WindowControlError::refused; }, false, false},
        {"closed", [](SimApp &, SimWindow &) {}, [](SimWindow &w) { w.close(); }, false, false},
        {"same title, nearly the same frame: ambiguous",
         [](SimApp &a, SimWindow &w) { a.addWindow({w.frame.x + 3, w.frame.y + 3, 800, 600}, "Notes"); }, nothing,
         false, false},
        {"nearly the same frame, other title: paired by title",
         [](SimApp &a, SimWindow &w) { a.addWindow({w.frame.x + 3, w.frame.y + 3, 800, 600}, "Draft"); }, nothing,
         true, true},
        {"the capture lists another title",
         [](SimApp &, SimWindow &w) { w.captureTitle = QString("Something else"); }, nothing, false, false},
        {"the capture lists no title", [](SimApp &, SimWindow &w) { w.captureTitle = QString(); }, nothing, true,
         true},
        {"not capturable", [](SimApp &, SimWindow &w) { w.capturable = false; }, nothing, false, false},
        {"another layer", [](SimApp &, SimWindow &w) { w.layer = 8; }, nothing, false, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new app for each row, with the row's index added to 600, keeps windows of earlier rows
        // from becoming candidates. The third row, for instance, uses 602.
        SimApp &a = desktop.workspace().addApp(600 + int(&row - rows.data()), "App");
        // Must be the first window added, because records[0] is taken below as the record of this
        // window.
        SimWindow &notes = a.addWindow({100, 100, 800, 600}, "Notes");
        // Differs from Notes in both title and place, so each row has an unrelated window that
        // must not be picked.
        a.addWindow({900, 300, 400, 300}, "Elsewhere");
        row.before(a, notes);
        const std::vector<WindowRecord> records = accessibility.windows(a).windows;
        ASSERT_FALSE(records.empty());
        // Taken before the after step, so the capture list still describes the window as it was
        // listed.
        const std::vector<CapturableWindow> windows = shareable();
        row.after(notes);
        // Requests pile up over all rows, so a row is judged by whether the count grows.
        const std::size_t requestsBefore = desktop.capture().requests().size();
        const std::optional<QImage> image =
            test::runSync(desktop.clock(), previews.image(records[0], records, windows));
        EXPECT_EQ(image.has_value(), row.image);
        // The colour belongs to the id of Notes, so an image of the neighbouring window would fail
        // here even though an image exists.
        if (image) {
            EXPECT_TRUE(isFilledWith(*image, SimCapture::colour(std::uint32_t(notes.id()))));
        }
        EXPECT_EQ(desktop.capture().requests().size() > requestsBefore, row.captured);
    }
}

TEST_F(PreviewServiceTest, PositionsCountMinimizedRecords)
{
    // Both windows have the same frame, and the minimized one comes first. Current is therefore at
    // position 1 of the listing; leaving minimized records out of the count would shift it to 0.
    app.addWindow({100, 100, 800, 600}, "Old").minimized = true;
    SimWindow &current = app.addWindow({100, 100, 800, 600}, "Current");
    const std::vector<WindowRecord> records = listing();
    ASSERT_EQ(records.size(), 2u);

    const std::optional<QImage> image = imageOf(records[1], records);
    ASSERT_TRUE(image);
    EXPECT_TRUE(isFilledWith(*image, SimCapture::colour(std::uint32_t(current.id()))));
}

TEST_F(PreviewServiceTest, RecordsOutsideTheirListGetNoImage)
{
    app.addWindow({100, 100, 800, 600}, "Notes");
    const std::vector<WindowRecord> first = listing();
    // The window has not changed, so both listings describe it alike. The record from the first is
    // still refused with the second, and no capture is tried.
    const std::vector<WindowRecord> second = listing();

    EXPECT_FALSE(imageOf(first[0], second));
    EXPECT_TRUE(desktop.capture().requests().empty());
}

TEST_F(PreviewServiceTest, CaptureWindowsWithoutAnOwnerNeverPair)
{
    app.addWindow({100, 100, 800, 600}, "Notes").capturable = false;
    // Copies the title, frame and layer of the real window, which is itself kept out of the
    // capture list. The missing owner is all that stops this entry from being paired.
    desktop.capture().extraWindows.push_back({77, std::nullopt, QString("Notes"), {100, 100, 800, 600}, 0});
    const std::vector<WindowRecord> records = listing();

    EXPECT_FALSE(imageOf(records[0], records));
}

TEST_F(PreviewServiceTest, BrowserTitlesPairWithoutTheirSuffix)
{
    struct Row {
        QString bundleId;
        bool image;
    };
    // The window is titled "Docs - Google Chrome" but the capture lists "Docs". For the first two
    // ids the suffix is dropped before comparing, so the titles match. For the third the whole
    // title counts and they differ.
    const std::vector<Row> rows = {
        {"com.google.Chrome", true}, {"google-chrome", true}, {"org.example.Browser", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bundleId.toStdString());
        // A separate app for each row, numbered from 700, so that a row sees its own browser
        // window and not those of earlier rows.
        SimApp &browser = desktop.workspace().addApp(700 + int(&row - rows.data()), "Browser");
        browser.bundleId = row.bundleId;
        browser.addWindow({0, 0, 1200, 800}, "Docs - Google Chrome").captureTitle = QString("Docs");
        const std::vector<WindowRecord> records = accessibility.windows(browser).windows;

        EXPECT_EQ(imageOf(records[0], records).has_value(), row.image);
    }
}

TEST_F(PreviewServiceTest, AWindowThatChangesDuringTheCaptureGetsNoImage)
{
    SimWindow &notes = app.addWindow({100, 100, 800, 600}, "Notes");
    const std::vector<WindowRecord> records = listing();
    // The capture takes 0.2 seconds and the window jumps from x 100 to 900 after 0.1, in the
    // middle of it. Checks made before the capture pass, so the window has to be checked again
    // afterwards.
    desktop.capture().captureSeconds = 0.2;
    desktop.capture().onCapture = [&](std::uint32_t) {
        desktop.clock().scheduleAfter(0.1, [&] { notes.frame.x = 900; });
    };

    EXPECT_FALSE(imageOf(records[0], records));
    // The one request proves that the image was captured and then dropped.
    EXPECT_EQ(desktop.capture().requests().size(), 1u);
}

TEST_F(PreviewServiceTest, CancellingDuringTheCaptureDropsTheImage)
{
    app.addWindow({100, 100, 800, 600}, "Notes");
    const std::vector<WindowRecord> records = listing();
    std::stop_source stop;
    desktop.capture().captureSeconds = 0.2;
    // The stop comes once the capture has been requested, so the call has to notice it after it
    // has begun.
    desktop.capture().onCapture = [&](std::uint32_t) { stop.request_stop(); };

    EXPECT_THROW(imageOf(records[0], records, stop.get_token()), Cancelled);
    // The same source has already been stopped here, so the card starts out cancelled. The
    // cancellation must come through as an exception and not be turned into a card that reports a
    // failed capture.
    EXPECT_THROW(cardOf(records[0], records, stop.get_token()), Cancelled);
}

TEST_F(PreviewServiceTest, CardsSayWhatHappened)
{
    app.addWindow({100, 100, 800, 600}, "Notes");
    app.addWindow({900, 100, 800, 600}, "Hidden").minimized = true;
    const std::vector<WindowRecord> records = listing();

    const PreviewService::CardPreview visible = cardOf(records[0], records);
    EXPECT_TRUE(visible.thumbnail);
    // The message is filled in even when there is a thumbnail, so a caller cannot take a message
    // as a sign that the image is missing.
    EXPECT_EQ(visible.message, "No preview · Select by name");
    EXPECT_FALSE(visible.captureFailed);

    const PreviewService::CardPreview minimized = cardOf(records[1], records);
    EXPECT_FALSE(minimized.thumbnail);
    EXPECT_EQ(minimized.message, "Minimized · Select to restore and move");

    // The error that image() throws is caught on the way to a card: the caller gets captureFailed
    // and a message of its own instead of an exception.
    desktop.capture().captureError = QString("capture failed");
    const PreviewService::CardPreview failed = cardOf(records[0], records);
    EXPECT_FALSE(failed.thumbnail);
    EXPECT_TRUE(failed.captureFailed);
    EXPECT_EQ(failed.message, "Could not capture image · Select by name");

    EXPECT_EQ(PreviewService::permissionMessage(), "Allow Screen Recording to see previews");
    EXPECT_EQ(PreviewService::listingFailedMessage(), "Could not load preview");
    texts.setLanguage(AppLanguagePreference::japanese);
    // The argument true selects the wording for a minimized window, and the text follows the
    // language in force at the time of the call.
    EXPECT_EQ(PreviewService::capturedMessage(true), "最小化中 · 選択すると元に戻して移動します");
}
