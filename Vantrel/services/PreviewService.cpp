// Small preview images of listed windows, each paired one to one with a capturable window.
#include "Vantrel/services/PreviewService.h"

#include "core/ChromeWindowTitle.h"
#include "core/WindowGeometry.h"
#include "core/WindowMatcher.h"
#include "core/runtime/Cancellation.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/L10n.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Pairs listed window records with windows the platform can capture and fetches reduced images of
// them. shareableWindows() supplies the capturable windows, prepareCaptures() tells the platform
// which sizes to expect, and image() matches, captures and returns one picture, comparing the live
// window with its record before and after the capture. cardPreview() wraps image() and turns a
// capture failure into a text. Preparation and capture both take their size from imageSize(), so
// the same frame leads to the same request.
bool hasPositiveFiniteSize(const Rect &frame)
{
    return frame.isFinite() && frame.width > 0 && frame.height > 0;
}

// Ids are window numbers here, unlike the list positions used for records. A window without an
// owner is skipped because the process id is read from it, and a missing title becomes an empty
// one.
std::vector<WindowCandidate> captureCandidates(const std::vector<CapturableWindow> &windows)
{
    std::vector<WindowCandidate> candidates;
    candidates.reserve(windows.size());
    for (const CapturableWindow &w : windows) {
        if (!w.ownerPid)
            continue;
        candidates.push_back({w.windowNumber, *w.ownerPid, w.title.value_or(QString()), w.frame, {}});
    }
    return candidates;
}

// Ids are positions in the whole list, minimized records counted, so they point back into it.
std::vector<WindowCandidate> recordCandidates(const std::vector<WindowRecord> &records, bool titleSuffixBrowser)
{
    std::vector<WindowCandidate> candidates;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const WindowRecord &r = records[i];
        if (r.isMinimized)
            continue;
        const QStringList alternatives = titleSuffixBrowser ? ChromeWindowTitle::alternatives(r.title) : QStringList();
        candidates.push_back({std::uint32_t(i), r.processID, r.title, r.frame, alternatives});
    }
    return candidates;
}

} // namespace

PreviewService::PreviewService(Platform platform) : m_platform(std::move(platform))
{
}

// Scales down only, and keeps the proportions: 1600 × 1000 becomes 640 × 400, while 300 × 200
// stays as it is. Fractions are cut off, and a side never falls below 1: 3000 × 2 gives 640 × 1,
// as 2 × 640 / 3000 would truncate to 0.
QSize PreviewService::imageSize(const Rect &frame)
{
    const double width = frame.absWidth();
    const double height = frame.absHeight();
    const double longer = std::max(width, height);
    // A zero or infinite longer side ends here, before it can reach the division or the conversion
    // to int.
    if (!std::isfinite(longer) || !(longer > 0))
        return {1, 1};
    // w × 640 / longer rather than w × (640 / longer): the longer side comes out at exactly 640.
    const auto side = [&](double length) {
        const double scaled = longer > maximumSide ? length * maximumSide / longer : length;
        return std::max(1, int(std::trunc(scaled)));
    };
    return {side(width), side(height)};
}

bool PreviewService::isTitleSuffixBrowser(const QString &bundleIdentifier)
{
    // The first is the browser's identity elsewhere, the others its desktop-file ids here.
    static const QStringList identifiers = {QStringLiteral("com.google.Chrome"), QStringLiteral("google-chrome"),
                                            QStringLiteral("com.google.Chrome.desktop")};
    return identifiers.contains(bundleIdentifier);
}

Task<std::vector<CapturableWindow>> PreviewService::shareableWindows()
{
    std::vector<CapturableWindow> all;
    all = co_await m_platform.capture.shareableWindows();
    std::vector<CapturableWindow> normal;
    for (CapturableWindow &w : all) {
        // Windows on other layers and those without an area are dropped; the rest keep the
        // platform's order.
        if (w.layer == 0 && w.frame.width > 0 && w.frame.height > 0)
            normal.push_back(std::move(w));
    }
    co_return normal;
}

Task<void> PreviewService::prepareCaptures(std::vector<std::int32_t> processIDs, std::vector<CapturableWindow> windows)
{
    std::vector<CaptureRequest> requests;
    for (const CapturableWindow &w : windows) {
        // The owner must be tested first, since the search dereferences it. Only windows of the
        // given processes with a usable size are prepared.
        if (!w.ownerPid || std::find(processIDs.begin(), processIDs.end(), *w.ownerPid) == processIDs.end()
            || !hasPositiveFiniteSize(w.frame))
            continue;
        const QSize size = imageSize(w.frame);
        requests.push_back({w.windowNumber, size.width(), size.height()});
    }
    if (!requests.empty())
        co_await m_platform.capture.prepareCaptures(std::move(requests));
}

// Asks the live window rather than trusting the record: it must not be minimized, its frame must
// lie within the tolerance, and its title must be identical. A frame that cannot be read counts as
// a mismatch.
bool PreviewService::isCurrent(const WindowRecord &record)
{
    AccessibilityService accessibility(m_platform);
    if (accessibility.isMinimized(record.element))
        return false;
    const std::optional<Rect> frame = accessibility.frame(record.element);
    if (!frame || !WindowGeometry::approximatelyEqual(*frame, record.frame, currentTolerance))
        return false;
    return m_platform.windowControl.title(record.element).valueOr() == record.title;
}

// The lists are taken by value, so they live in the coroutine and the iterators into them stay
// valid across the capture.
Task<std::optional<QImage>> PreviewService::image(WindowRecord record, std::vector<WindowRecord> among,
                                                  std::vector<CapturableWindow> windows, std::stop_token stop)
{
    if (record.isMinimized || !isCurrent(record))
        co_return std::nullopt;
    const auto listed =
        std::find_if(among.begin(), among.end(), [&](const WindowRecord &r) { return r.id == record.id; });
    if (listed == among.end())
        co_return std::nullopt;
    // The position serves as the record's candidate id, as recordCandidates() numbers them: the
    // third record has id 2 even when the second is minimized and left out.
    const auto position = std::uint32_t(listed - among.begin());

    const RunningApplicationPtr app = m_platform.workspace.application(record.processID);
    const bool titleSuffixBrowser = app && isTitleSuffixBrowser(app->bundleIdentifier());
    // The whole list takes part, not just this record, because pairs are one to one and the other
    // records have a say in which window is left for it.
    const std::map<std::uint32_t, std::uint32_t> pairs =
        WindowMatcher::uniqueMatches(recordCandidates(among, titleSuffixBrowser), captureCandidates(windows));
    const auto pair = pairs.find(position);
    if (pair == pairs.end())
        co_return std::nullopt;
    const auto window = std::find_if(windows.begin(), windows.end(),
                                     [&](const CapturableWindow &w) { return w.windowNumber == pair->second; });
    if (window == windows.end() || !hasPositiveFiniteSize(window->frame))
        co_return std::nullopt;

    const QSize size = imageSize(window->frame);
    QImage captured;
    captured = co_await m_platform.capture.captureWindow(window->windowNumber, size.width(), size.height());
    // A request cancelled during the capture ends here, before the window is queried again.
    checkCancellation(stop);
    // The window may have been moved, renamed or minimized while the capture ran, and the picture
    // would then no longer fit the record.
    if (!isCurrent(record))
        co_return std::nullopt;
    co_return captured;
}

Task<PreviewService::CardPreview> PreviewService::cardPreview(WindowRecord record, std::vector<WindowRecord> among,
                                                              std::vector<CapturableWindow> windows,
                                                              std::stop_token stop)
{
    // Read now because the record is moved into image() below.
    const bool minimized = record.isMinimized;
    std::optional<QImage> thumbnail;
    bool failed = false;
    // Only a CaptureError becomes a failed card; other exceptions, cancellation among them, pass
    // on to the caller.
    try {
        thumbnail = co_await image(std::move(record), std::move(among), std::move(windows), stop);
    } catch (const CaptureError &) {
        failed = true;
    }
    // Checked before the failure is looked at, so a cancelled request yields no card even when its
    // capture failed.
    checkCancellation(stop);
    if (failed)
        co_return CardPreview{std::nullopt, captureFailedMessage(), true};
    // The text goes along whether or not there is a thumbnail. A minimized record has none, since
    // image() returns at once for it.
    co_return CardPreview{std::move(thumbnail), capturedMessage(minimized), false};
}

QString PreviewService::permissionMessage()
{
    return L10n::tr("Allow Screen Recording to see previews");
}

QString PreviewService::listingFailedMessage()
{
    return L10n::tr("Could not load preview");
}

QString PreviewService::listingFailedError()
{
    return L10n::tr("Check Screen Recording permission. You may need to restart Vantrel after granting it. "
                    "You can still move windows by name.");
}

QString PreviewService::capturedMessage(bool minimized)
{
    return minimized ? L10n::tr("Minimized · Select to restore and move") : L10n::tr("No preview · Select by name");
}

QString PreviewService::captureFailedMessage()
{
    return L10n::tr("Could not capture image · Select by name");
}

} // namespace vantrel
