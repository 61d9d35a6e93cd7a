// Previews and global shortcuts on a real private desktop: Xvfb with two monitors, openbox, test
// clients, XTest key presses and a second X client that competes for key grabs.
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/QtExecutor.h"
#include "platform/x11/X11ScreenCapture.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PreviewService.h"
#include "Vantrel/services/tests/X11ServicesTest.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunSync.h"
#include "tests/x11support/ChildProcess.h"
#include "tests/x11support/RunOnEventLoop.h"
#include "tests/x11support/X11InputClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;

namespace {

constexpr xcb_keysym_t superL = 0xffeb, shiftL = 0xffe1, controlL = 0xffe3, numLock = 0xff7f, letterK = 'k';
constexpr std::uint32_t commandShift = HotKeyModifier::command | HotKeyModifier::shift;
const ShortcutBinding commandShiftK{40, {ShortcutModifiers::command, ShortcutModifiers::shift}};
const ShortcutBinding controlK{40, {ShortcutModifiers::control}};

// Each test has its own backend, made before any of its windows; it redirects none of them
// before a capture asks.
class X11PreviewShortcutTest : public X11ServicesTest {
protected:
    void SetUp() override
    {
        X11ServicesTest::SetUp();
        other = std::make_unique<X11InputClient>(s_desktop->display());
    }

    // The backend's facilities with the services' waits on the test's clock (the capture waits for
    // window contents on the main loop: its calls run there).
    Platform platform() { return backend->platform(clock); }
    // Lets the backend read what the server sent, then runs what that posted.
    void deliver()
    {
        backend->connection().sync();
        clock.runUntilIdle();
    }
    QRgb rootPixel(int x, int y)
    {
        xcb_connection_t *c = probe->connection();
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe->root(), std::int16_t(x), std::int16_t(y), 1, 1, ~0u),
            nullptr);
        QRgb pixel = 0;
        if (image && xcb_get_image_data_length(image) >= 4)
            pixel = *reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(image)) | 0xff000000u;
        std::free(image);
        return pixel;
    }

    // Red under Green under Blue, one client's, listed.
    struct OverlappingWindows {
        std::vector<WindowRecord> records;
        std::vector<CapturableWindow> windows;
    };
    OverlappingWindows openOverlappingWindows(TestClient &c)
    {
        c.open("red", "size=600x400 pos=100,100 colour=ff0000 title=Red");
        c.open("green", "size=600x400 pos=400,250 colour=00ff00 title=Green");
        c.open("blue", "size=600x400 pos=700,400 colour=0000ff title=Blue");
        if (!probe->syncWindowManager())
            return {};
        AccessibilityService accessibility(platform());
        PreviewService previews(platform());
        return {accessibility.windows(*backend->workspace().application(c.pid())).windows,
                runSync(clock, previews.shareableWindows())};
    }

    VirtualClock clock;
    std::unique_ptr<X11InputClient> other;
};

bool isNear(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 2 && std::abs(qGreen(actual) - qGreen(expected)) <= 2
           && std::abs(qBlue(actual) - qBlue(expected)) <= 2;
}

const WindowRecord *titled(const std::vector<WindowRecord> &records, const QString &title)
{
    for (const WindowRecord &r : records) {
        if (r.title == title)
            return &r;
    }
    return nullptr;
}

// Gives each record's card in turn, noting its title, and after each posts a note for the main
// loop's next turn (to the context, which drops those still pending when it goes).
Task<void> giveCards(PreviewService previews, std::vector<WindowRecord> records, std::vector<CapturableWindow> windows,
                     QStringList *log, QObject *context)
{
    for (const WindowRecord &record : records) {
        const PreviewService::CardPreview card = co_await previews.cardPreview(record, records, windows);
        log->push_back(card.thumbnail ? record.title : record.title + " without an image");
        QMetaObject::invokeMethod(
            context, [log] { log->push_back(QStringLiteral("turn")); }, Qt::QueuedConnection);
    }
}

} // namespace

TEST_F(X11PreviewShortcutTest, AHalfCoveredWindowIsCapturedWhole)
{
    ASSERT_TRUE(backend->capture().hasComposite());
    TestClient &c = client();
    const xcb_window_t red = c.open("red", "size=1000x600 pos=100,100 colour=ff0000 title=Red");
    const xcb_window_t cover = c.open("cover", "size=600x800 pos=650,50 colour=0000ff title=Cover");
    ASSERT_TRUE(probe->syncWindowManager());

    // The cover really lies over the right part of the red window on screen.
    const std::optional<Rect> redFrame = probe->frame(red);
    const std::optional<Rect> coverFrame = probe->frame(cover);
    ASSERT_TRUE(redFrame && coverFrame);
    const Rect overlap = intersection(*redFrame, *coverFrame);
    ASSERT_GT(overlap.width, 300);
    EXPECT_TRUE(isNear(rootPixel(int(overlap.midX()), int(overlap.midY())), qRgb(0, 0, 255)));

    AccessibilityService accessibility(platform());
    PreviewService previews(platform());
    const std::vector<WindowRecord> records = accessibility.windows(*backend->workspace().application(c.pid())).windows;
    const WindowRecord *record = titled(records, "Red");
    ASSERT_TRUE(record);
    const std::vector<CapturableWindow> windows = runSync(clock, previews.shareableWindows());
    const PreviewService::CardPreview card = runOnEventLoop(previews.cardPreview(*record, records, windows));

    ASSERT_TRUE(card.thumbnail);
    EXPECT_EQ(card.message, "No preview · Select by name");
    const QImage &image = *card.thumbnail;
    EXPECT_EQ(image.size(), PreviewService::imageSize(record->frame));
    EXPECT_EQ(image.width(), 640);
    // Both halves are red, the covered one included; the frame's title bar is above 0.2.
    for (double fx : {0.2, 0.5, 0.8, 0.95}) {
        for (double fy : {0.3, 0.6, 0.9}) {
            const QRgb pixel = image.pixel(int(fx * image.width()), int(fy * image.height()));
            EXPECT_TRUE(isNear(pixel, qRgb(255, 0, 0))) << fx << "," << fy << ": " << std::hex << pixel;
        }
    }
}

// A covered window is read once its client has drawn what lay covered, and no later: the
// background the server paints as it redirects is not the client's drawing, and a window that goes
// on drawing elsewhere (a blinking cursor) does not hold its card until the wait gives up.
TEST_F(X11PreviewShortcutTest, ACoveredWindowIsReadOnceItsClientHasDrawnWhatLayCovered)
{
    ASSERT_TRUE(backend->capture().hasComposite());
    using Ended = X11ScreenCapture::ContentWait;
    struct Case {
        const char *options;
        Ended ended;
        QRgb shown; // the client's drawing, or the server's background where it draws nothing
    };
    const Case cases[] = {
        {"paint=00ff00", Ended::drawn, qRgb(0, 255, 0)},
        {"paint=00ff00 blink=15", Ended::drawn, qRgb(0, 255, 0)}, // never 20 ms without drawing
        // Never drawn by its client: the server's background once nothing is drawn any more.
        {"paint=none", Ended::quiet, qRgb(255, 0, 0)},
    };
    X11ScreenCapture &capture = backend->capture();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.options);
        TestClient &c = client();
        c.open("under", std::string("size=800x500 pos=100,100 colour=ff0000 ") + k.options + " title=Under");
        c.open("cover", "size=500x700 pos=550,50 colour=0000ff title=Cover");
        ASSERT_TRUE(probe->syncWindowManager());
        AccessibilityService accessibility(platform());
        PreviewService previews(platform());
        const std::vector<WindowRecord> records =
            accessibility.windows(*backend->workspace().application(c.pid())).windows;
        const WindowRecord *record = titled(records, "Under");
        ASSERT_TRUE(record);
        const std::vector<CapturableWindow> windows = runSync(clock, previews.shareableWindows());

        std::shared_ptr<void> grid = previews.holdCaptures();
        runOnEventLoop(previews.prepareCaptures(c.pid(), windows));
        const PreviewService::CardPreview card = runOnEventLoop(previews.cardPreview(*record, records, windows));
        EXPECT_EQ(capture.lastContentWait(), k.ended);
        ASSERT_TRUE(card.thumbnail);
        const QImage &image = *card.thumbnail;
        // The left part lay open; the right part lay under the cover, where the server paints the
        // background as it redirects and the client draws over it.
        for (const double fx : {0.25, 0.9}) {
            const QRgb pixel = image.pixel(int(fx * image.width()), image.height() / 2);
            EXPECT_TRUE(isNear(pixel, k.shown)) << fx << ": " << std::hex << pixel;
        }
        grid.reset();
        c.close("cover");
        c.close("under");
    }
}

TEST_F(X11PreviewShortcutTest, OnlyTheWindowsOfAnOpenGridStayRedirected)
{
    TestClient &c = client();
    const xcb_window_t shown = c.open("shown", "size=400x300 pos=100,100 colour=00ff00 title=Shown");
    const xcb_window_t other = c.open("other", "size=400x300 pos=700,100 colour=0000ff title=Other");
    ASSERT_TRUE(probe->syncWindowManager());
    ASSERT_FALSE(backend->capture().compositingManagerRuns());
    // Asked once the server has handled every request the backend sent.
    const auto redirected = [&](xcb_window_t window) {
        backend->connection().sync();
        return probe->isRedirected(window);
    };

    AccessibilityService accessibility(platform());
    PreviewService previews(platform());
    const std::vector<WindowRecord> records = accessibility.windows(*backend->workspace().application(c.pid())).windows;
    const std::vector<CapturableWindow> windows = runSync(clock, previews.shareableWindows());
    // Started and listed: nothing redirected.
    EXPECT_FALSE(redirected(shown));
    EXPECT_FALSE(redirected(other));

    // A capture outside any grid keeps nothing after it.
    EXPECT_EQ(runOnEventLoop(backend->capture().captureWindow(shown, 40, 30)).size(), QSize(40, 30));
    EXPECT_FALSE(redirected(shown));

    std::shared_ptr<void> grid = previews.holdCaptures();
    const PreviewService::CardPreview card =
        runOnEventLoop(previews.cardPreview(*titled(records, "Shown"), records, windows));
    ASSERT_TRUE(card.thumbnail);
    EXPECT_TRUE(isNear(card.thumbnail->pixel(200, 150), qRgb(0, 255, 0)));
    EXPECT_TRUE(redirected(shown));
    EXPECT_FALSE(redirected(other));
    grid.reset();
    EXPECT_FALSE(redirected(shown));

    // The program ending takes a grid's redirection along; the grid's handle may outlive it.
    grid = previews.holdCaptures();
    runOnEventLoop(backend->capture().captureWindow(other, 40, 30));
    EXPECT_TRUE(redirected(other));
    backend.reset();
    // The server may read the closed connection's last requests after the probe's.
    EXPECT_TRUE(probe->waitFor([&] { return !probe->isRedirected(other); }, std::chrono::seconds(2)));
    grid.reset();
}

TEST_F(X11PreviewShortcutTest, AGridsWindowsAreReadTogetherAndItsCardsTakeTheirImages)
{
    TestClient &c = client();
    const auto [records, windows] = openOverlappingWindows(c);
    ASSERT_EQ(records.size(), 3u);
    PreviewService previews(platform());
    X11ScreenCapture &capture = backend->capture();

    // Each path once: through the shared segment, then in GetImage replies.
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "MIT-SHM" : "GetImage");
        capture.setSharedMemoryAllowed(shared);
        ASSERT_EQ(capture.usesSharedMemory(), shared);
        std::shared_ptr<void> grid = previews.holdCaptures();
        runOnEventLoop(previews.prepareCaptures(c.pid(), windows));
        EXPECT_EQ(capture.redirectedCount(), 3u);
        EXPECT_EQ(capture.preparedCount(), 3u);
        EXPECT_EQ(capture.sharedMemoryBytes() > 0, shared);
        for (const auto &[title, colour] : {std::pair{"Red", qRgb(255, 0, 0)}, std::pair{"Green", qRgb(0, 255, 0)},
                                            std::pair{"Blue", qRgb(0, 0, 255)}}) {
            const WindowRecord *record = titled(records, title);
            ASSERT_TRUE(record) << title;
            const PreviewService::CardPreview card = runOnEventLoop(previews.cardPreview(*record, records, windows));
            ASSERT_TRUE(card.thumbnail) << title;
            EXPECT_EQ(card.thumbnail->size(), PreviewService::imageSize(record->frame));
            // The covered lower right is the window's own colour.
            const QImage &image = *card.thumbnail;
            EXPECT_TRUE(isNear(image.pixel(image.width() * 9 / 10, image.height() * 9 / 10), colour)) << title;
        }
        // The cards took what the batch read instead of capturing again.
        EXPECT_EQ(capture.preparedCount(), 0u);
        grid.reset();
        EXPECT_EQ(capture.redirectedCount(), 0u);
        // The next grid, opened soon, reuses the segment; a while after the last grid closed no
        // segment of pixels stays attached.
        EXPECT_EQ(capture.sharedMemoryBytes() > 0, shared);
        QElapsedTimer bound; // a bound, not a wait: the release ends the loop
        bound.start();
        while (capture.sharedMemoryBytes() > 0 && !bound.hasExpired(10000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(capture.sharedMemoryBytes(), 0u);
    }
}

// The covered windows' clients draw while the main loop runs on, and the cards after the first
// covered one are read one per turn of it, so the grid draws the cards it has while the rest are read.
TEST_F(X11PreviewShortcutTest, CoveredCardsAreReadOnePerTurnOfTheMainLoop)
{
    TestClient &c = client();
    const auto [records, windows] = openOverlappingWindows(c);
    ASSERT_EQ(records.size(), 3u);
    PreviewService previews(platform());
    const std::shared_ptr<void> grid = previews.holdCaptures();
    runOnEventLoop(previews.prepareCaptures(c.pid(), windows));

    QStringList log;
    QObject context; // the last note, never delivered, goes with it
    runOnEventLoop(giveCards(previews, records, windows, &log, &context));
    // Red and Green lie under another window; Blue lies on top and was read with the batch.
    const qsizetype red = log.indexOf("Red");
    const qsizetype green = log.indexOf("Green");
    ASSERT_GE(red, 0) << log.join(' ').toStdString();
    ASSERT_GE(green, 0) << log.join(' ').toStdString();
    EXPECT_TRUE(log.contains("Blue")) << log.join(' ').toStdString();
    EXPECT_EQ(log.at(std::max(red, green) - 1), "turn") << log.join(' ').toStdString();
}

TEST_F(X11PreviewShortcutTest, SharedMemoryAndGetImageGiveTheSamePixels)
{
    X11ScreenCapture &capture = backend->capture();
    TestClient &c = client();
    const xcb_window_t red = c.open("red", "size=500x400 pos=100,100 colour=ff0000 title=Red");
    c.open("cover", "size=300x300 pos=450,300 colour=0000ff title=Cover");
    ASSERT_TRUE(probe->syncWindowManager());
    const std::optional<Rect> frame = probe->frame(red);
    ASSERT_TRUE(frame);
    const int width = int(frame->width), height = int(frame->height);

    // At the frame's own size nothing is scaled: the pixels as the server sent them, with the
    // window manager's title bar; then scaled, through the same path.
    std::shared_ptr<void> grid = capture.holdCaptures();
    ASSERT_TRUE(capture.usesSharedMemory()); // Xvfb offers MIT-SHM
    const QImage shared = runOnEventLoop(capture.captureWindow(red, width, height));
    const QImage sharedSmall = runOnEventLoop(capture.captureWindow(red, width / 3, height / 3));
    capture.setSharedMemoryAllowed(false);
    const QImage plain = runOnEventLoop(capture.captureWindow(red, width, height));
    const QImage plainSmall = runOnEventLoop(capture.captureWindow(red, width / 3, height / 3));

    ASSERT_EQ(shared.size(), QSize(width, height));
    EXPECT_TRUE(shared == plain);
    EXPECT_TRUE(sharedSmall == plainSmall);
    EXPECT_EQ(sharedSmall.size(), QSize(width / 3, height / 3));
    // Not one flat colour: the title bar differs from the body, and the covered corner is red.
    EXPECT_NE(shared.pixel(width / 2, 3), shared.pixel(width / 2, height / 2));
    EXPECT_TRUE(isNear(shared.pixel(width - 20, height - 20), qRgb(255, 0, 0)));
}

TEST_F(X11PreviewShortcutTest, ACompositingManagersImagesAreReadWithoutOwnRedirection)
{
    TestClient &c = client();
    const xcb_window_t red = c.open("red", "size=800x600 pos=100,100 colour=ff0000 title=Red");
    c.open("cover", "size=500x700 pos=550,50 colour=0000ff title=Cover");
    ASSERT_TRUE(probe->syncWindowManager());
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + s_desktop->display()};
    ChildProcess manager("xcompmgr", {}, options);
    // It takes the selection soon after it starts, then redirects the windows; the owner's change
    // comes as an event, the redirection is asked.
    const auto owned = [&] {
        backend->connection().sync();
        return backend->capture().compositingManagerRuns() && probe->isRedirected(red);
    };
    for (int i = 0; i < 100 && !owned(); ++i)
        probe->waitFor(owned, std::chrono::milliseconds(50));
    ASSERT_TRUE(owned());

    std::shared_ptr<void> grid = backend->capture().holdCaptures();
    const QImage image = runOnEventLoop(backend->capture().captureWindow(red, 400, 300));
    EXPECT_EQ(backend->capture().redirectedCount(), 0u);
    // The part under the cover is red too: the manager keeps the whole window off screen.
    EXPECT_TRUE(isNear(image.pixel(380, 200), qRgb(255, 0, 0))) << std::hex << image.pixel(380, 200);
    EXPECT_TRUE(isNear(image.pixel(100, 200), qRgb(255, 0, 0))) << std::hex << image.pixel(100, 200);
    manager.terminate();
}

TEST_F(X11PreviewShortcutTest, AMinimizedWindowHasNoImageButItsMessage)
{
    TestClient &c = client();
    const xcb_window_t hidden = c.open("hidden", "size=500x400 pos=200,200 colour=00ff00 state=minimized title=Hidden");
    c.open("shown", "size=500x400 pos=900,200 colour=00ff00 title=Shown");
    ASSERT_TRUE(probe->syncWindowManager());

    AccessibilityService accessibility(platform());
    PreviewService previews(platform());
    const std::vector<WindowRecord> records = accessibility.windows(*backend->workspace().application(c.pid())).windows;
    const WindowRecord *record = titled(records, "Hidden");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isMinimized);
    const std::vector<CapturableWindow> windows = runSync(clock, previews.shareableWindows());

    const PreviewService::CardPreview card = runOnEventLoop(previews.cardPreview(*record, records, windows));
    EXPECT_FALSE(card.thumbnail);
    EXPECT_FALSE(card.captureFailed);
    EXPECT_EQ(card.message, "Minimized · Select to restore and move");
    // Asked directly, the capture refuses it rather than giving a black image.
    EXPECT_THROW(runOnEventLoop(backend->capture().captureWindow(hidden, 100, 80)), CaptureError);

    const PreviewService::CardPreview shown =
        runOnEventLoop(previews.cardPreview(*titled(records, "Shown"), records, windows));
    ASSERT_TRUE(shown.thumbnail);
    EXPECT_TRUE(isNear(shown.thumbnail->pixel(250, 250), qRgb(0, 255, 0)));
}

TEST_F(X11PreviewShortcutTest, ARegisteredCombinationFiresOncePerPress)
{
    GlobalShortcut shortcut(backend->hotKeys(), clock, GlobalShortcut::launcherSignature);
    int presses = 0;
    shortcut.onPress = [&] { ++presses; };
    ASSERT_EQ(shortcut.registerBinding(commandShiftK, std::nullopt, true), 0);
    EXPECT_EQ(shortcut.message(), QString("Shortcut set to Super+Shift+K."));
    EXPECT_EQ(backend->hotKeys().lockVariants().size(), 4u);
    const std::vector<xcb_keycode_t> keys = {other->code(superL), other->code(shiftL), other->code(letterK)};

    other->press(keys);
    deliver();
    EXPECT_EQ(presses, 1);

    // Held down: the server repeats the key; the shortcut still fires once.
    other->press(keys, 5);
    deliver();
    EXPECT_EQ(presses, 2);

    // NumLock on: the grab variant with its modifier takes the press.
    other->press({other->code(numLock)});
    other->press(keys);
    other->press({other->code(numLock)});
    deliver();
    EXPECT_EQ(presses, 3);

    // Other modifiers or another key do not fire it.
    other->press({other->code(superL), other->code(letterK)});
    other->press({other->code(superL), other->code(shiftL), other->code('j')});
    deliver();
    EXPECT_EQ(presses, 3);
    shortcut.unregister();
}

TEST_F(X11PreviewShortcutTest, PressesArriveOnTheMainLoop)
{
    backend->connection().attachToEventLoop();
    QtExecutor executor;
    GlobalShortcut shortcut(backend->hotKeys(), executor, GlobalShortcut::displaySignature);
    QEventLoop loop;
    int presses = 0;
    shortcut.onPress = [&] {
        ++presses;
        loop.quit();
    };
    ASSERT_EQ(shortcut.registerBinding(controlK, std::nullopt, false), 0);

    other->press({other->code(controlL), other->code(letterK)});
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a bound, not a wait: the press ends the loop
    loop.exec();
    EXPECT_EQ(presses, 1);
    shortcut.unregister();
}

TEST_F(X11PreviewShortcutTest, ACombinationAnotherClientHoldsIsRefused)
{
    const xcb_keycode_t k = other->code(letterK);
    const std::uint16_t mask = xModifiers(commandShift);
    ASSERT_EQ(other->grab(k, mask), 0);

    GlobalShortcut shortcut(backend->hotKeys(), clock, GlobalShortcut::launcherSignature);
    EXPECT_EQ(shortcut.registerBinding(commandShiftK, std::nullopt, true), -9878);
    backend->connection().sync();
    EXPECT_TRUE(shortcut.isError());
    EXPECT_EQ(shortcut.message(),
              QString("Super+Shift+K: Another app is using this key combination. Your setting has not changed."));
    // All or nothing: the variants that could be grabbed were given back.
    EXPECT_EQ(other->grab(k, mask | XCB_MOD_MASK_LOCK), 0);
    other->ungrab(k, mask | XCB_MOD_MASK_LOCK);

    other->ungrab(k, mask);
    EXPECT_EQ(shortcut.registerBinding(commandShiftK, std::nullopt, false), 0);
    for (std::uint16_t variant : backend->hotKeys().lockVariants())
        EXPECT_EQ(other->grab(k, mask | variant), XCB_ACCESS) << variant;

    shortcut.unregister();
    backend->connection().sync();
    EXPECT_EQ(other->grab(k, mask), 0);
    other->ungrab(k, mask);
}

TEST_F(X11PreviewShortcutTest, OurOwnSecondRegistrationIsRefusedWithoutAskingTheServer)
{
    X11HotKeys &keys = backend->hotKeys();
    HotKeys::HotKeyRef first = 0, second = 0;
    ASSERT_EQ(keys.registerHotKey(40, commandShift, {GlobalShortcut::launcherSignature, 1}, first), 0);
    const std::uint64_t roundTrips = backend->connection().roundTrips();

    EXPECT_EQ(keys.registerHotKey(40, commandShift, {GlobalShortcut::displaySignature, 1}, second), -9878);
    EXPECT_EQ(backend->connection().roundTrips(), roundTrips);
    EXPECT_EQ(second, 0u);

    // Keys outside the table are refused before any request too.
    EXPECT_EQ(keys.registerHotKey(10, commandShift, {GlobalShortcut::displaySignature, 2}, second), -50);
    EXPECT_EQ(backend->connection().roundTrips(), roundTrips);
    EXPECT_EQ(keys.unregisterHotKey(first), 0);
}

TEST_F(X11PreviewShortcutTest, AKeyboardMappingChangeTakesTheKeysAgain)
{
    xcb_connection_t *c = other->connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    ASSERT_TRUE(mapping);
    const int perKey = mapping->keysyms_per_keycode;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const xcb_keycode_t oldKey = other->code(letterK);
    xcb_keycode_t spare = 0;
    for (int i = count - 1; i >= 0 && !spare; --i) {
        bool empty = true;
        for (int j = 0; j < perKey; ++j)
            empty = empty && symbols[i * perKey + j] == 0;
        if (empty)
            spare = xcb_keycode_t(setup->min_keycode + i);
    }
    ASSERT_NE(spare, 0);
    std::vector<xcb_keysym_t> oldRow(symbols + (oldKey - setup->min_keycode) * perKey,
                                     symbols + (oldKey - setup->min_keycode + 1) * perKey);
    std::free(mapping);
    const auto remap = [&](xcb_keycode_t key, const std::vector<xcb_keysym_t> &row) {
        xcb_change_keyboard_mapping(c, 1, key, std::uint8_t(perKey), row.data());
    };

    GlobalShortcut shortcut(backend->hotKeys(), clock, GlobalShortcut::launcherSignature);
    int presses = 0;
    shortcut.onPress = [&] { ++presses; };
    ASSERT_EQ(shortcut.registerBinding(controlK, std::nullopt, false), 0);
    const xcb_keycode_t control = other->code(controlL);

    // "k" moves to the spare key.
    remap(spare, oldRow);
    remap(oldKey, std::vector<xcb_keysym_t>(std::size_t(perKey), 0));
    other->sync();
    deliver();
    other->press({control, spare});
    deliver();
    EXPECT_EQ(presses, 1);
    other->press({control, oldKey}); // no longer "k"
    deliver();
    EXPECT_EQ(presses, 1);

    // And back.
    remap(oldKey, oldRow);
    remap(spare, std::vector<xcb_keysym_t>(std::size_t(perKey), 0));
    other->sync();
    deliver();
    other->press({control, spare});
    deliver();
    EXPECT_EQ(presses, 1);
    other->press({control, oldKey});
    deliver();
    EXPECT_EQ(presses, 2);
    shortcut.unregister();

    // No key makes "k" any more: the text says so, not that the combination is invalid.
    remap(oldKey, std::vector<xcb_keysym_t>(std::size_t(perKey), 0));
    other->sync();
    deliver();
    GlobalShortcut missing(backend->hotKeys(), clock, GlobalShortcut::displaySignature);
    EXPECT_EQ(missing.registerBinding(controlK, std::nullopt, true), HotKeyStatus::keyUnavailable);
    EXPECT_EQ(missing.message(), QString("Ctrl+K: The current keyboard layout has no key for this combination. Your "
                                         "setting has not changed."));
    remap(oldKey, oldRow);
    other->sync();
    deliver();
}
