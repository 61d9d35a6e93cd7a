// Listing capturable windows and taking one still image of a window.
#pragma once

#include "core/Geometry.h"
#include "core/runtime/Task.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantrel {

struct CapturableWindow {
    std::uint32_t windowNumber = 0;
    std::optional<std::int32_t> ownerPid; // none when no application owns it
    std::optional<QString> title;
    Rect frame;    // accessibility coordinates
    int layer = 0; // 0 for normal windows
};

// A window to capture and the size of its image.
struct CaptureRequest {
    std::uint32_t windowNumber = 0;
    int width = 0;
    int height = 0;
};

struct CaptureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Windows that can be captured, desktop windows excluded, off-screen windows included.
    // Throws CaptureError.
    virtual Task<std::vector<CapturableWindow>> shareableWindows() = 0;
    // One image of that window alone, scaled to fit width x height pixels, without the pointer.
    // Throws CaptureError.
    virtual Task<QImage> captureWindow(std::uint32_t windowNumber, int width, int height) = 0;
    // While a handle from here lives, windows captured stay ready for the next capture of them
    // (on X11 without a compositing manager: redirected); once the last handle goes, nothing is
    // kept. Without a handle a capture keeps nothing after it.
    virtual std::shared_ptr<void> holdCaptures() { return std::make_shared<int>(0); }
    // Readies these windows for capture together under a hold, so their waits overlap (on X11:
    // redirected at once where no compositing manager runs, read in one batch, the covered ones
    // read again by their captures after one wait for their repaints); the next
    // captureWindow of one of them at the size asked here may return the image taken now.
    virtual Task<void> prepareCaptures(std::vector<CaptureRequest> requests)
    {
        (void)requests;
        co_return;
    }
};

} // namespace vantrel
