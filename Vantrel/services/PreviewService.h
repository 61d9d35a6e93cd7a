// Small preview images of listed windows, each paired one to one with a capturable window.
#pragma once

#include "core/runtime/Task.h"
#include "platform/Platform.h"
#include "platform/ScreenCapture.h"
#include "Vantrel/services/WindowRecord.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vantrel {

// Holds the platform facilities and no state of its own; main thread only.
class PreviewService final {
public:
    // What one card of the window grid shows once its capture has finished or failed.
    struct CardPreview {
        std::optional<QImage> thumbnail;
        QString message;
        bool captureFailed = false; // the card keeps whatever thumbnail it had
    };

    // The longer side of a preview never exceeds this many pixels; smaller windows are not enlarged.
    static constexpr int maximumSide = 640;
    static constexpr double currentTolerance = 6;

    explicit PreviewService(Platform platform);

    // The normal-layer windows with a positive size, in the capture service's order.
    // Throws CaptureError when they cannot be listed.
    Task<std::vector<CapturableWindow>> shareableWindows();

    // The record's window alone, scaled down, or none whenever it cannot be shown faithfully:
    // minimized, moved or retitled since listing (before or during the capture), not paired
    // uniquely among `among`, or gone from `windows`. Throws CaptureError when the capture
    // fails and Cancelled when `stop` was requested during it.
    Task<std::optional<QImage>> image(WindowRecord record, std::vector<WindowRecord> among,
                                      std::vector<CapturableWindow> windows, std::stop_token stop = {});

    // image() with the card's text: minimized or not, or the capture failed. Throws Cancelled only.
    Task<CardPreview> cardPreview(WindowRecord record, std::vector<WindowRecord> among,
                                  std::vector<CapturableWindow> windows, std::stop_token stop = {});

    // Pixels of the preview of a window with this frame: the frame scaled by
    // min(640 / longer side, 1), each side truncated and at least 1.
    static QSize imageSize(const Rect &frame);
    // Whether windows of the application with this identifier also pair under their titles
    // without the browser suffix.
    static bool isTitleSuffixBrowser(const QString &bundleIdentifier);

    // Keeps the windows captured from now on ready for their next capture while the handle lives
    // (the window grid showing them holds one while it is open).
    std::shared_ptr<void> holdCaptures() { return m_platform.capture.holdCaptures(); }
    // Readies the capturable windows of these processes (one application's) together, at their
    // preview sizes, before their cards are captured.
    Task<void> prepareCaptures(std::vector<std::int32_t> processIDs, std::vector<CapturableWindow> windows);
    Task<void> prepareCaptures(std::int32_t processID, std::vector<CapturableWindow> windows)
    {
        return prepareCaptures(std::vector<std::int32_t>{processID}, std::move(windows));
    }

    // Card texts for the states the window grid shows.
    static QString permissionMessage();
    static QString listingFailedMessage();
    static QString listingFailedError();
    static QString capturedMessage(bool minimized);
    static QString captureFailedMessage();

private:
    bool isCurrent(const WindowRecord &record);

    Platform m_platform;
};

} // namespace vantrel
