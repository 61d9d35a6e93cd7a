// The accessibility adapter: other applications' windows listed, read and written attribute by attribute.
#pragma once

#include "core/runtime/Task.h"
#include "platform/Accessibility.h"
#include "platform/Platform.h"
#include "Vantrel/services/WindowRecord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vantrel {

// Every read and write of another application's window goes through here (the window move and
// the restore are built on it). It holds the platform facilities and no state of its own; main
// thread only.
class AccessibilityService final {
public:
    // The outcome of a window move (WindowMove) that did not fail: the window was placed, or it
    // was placed and the user should look at it (the warning says what to do).
    struct MoveResult {
        std::optional<QString> warning;

        static MoveResult moved() { return {}; }
        static MoveResult movedWithWarning(QString text) { return {std::move(text)}; }
        bool isMoved() const { return !warning; }
    };

    // An application's windows in its own order. `issue` is a user text when the list could not
    // be read; `canReopen` is true only when the application reported an empty list.
    struct WindowList {
        std::vector<WindowRecord> windows;
        std::optional<QString> issue;
        bool canReopen = false;
    };

    // Every listed element gives up on an unresponsive application after this long per call.
    static constexpr float messagingTimeout = 0.3f;
    // Moves and restores poll a window leaving full screen every 0.1 s, and one being
    // un-minimized (unminimize()) up to 12 times, 80 ms apart.
    static constexpr double fullScreenPollInterval = 0.1;
    static constexpr double unminimizeInterval = 0.08;
    static constexpr int unminimizeChecks = 12;

    explicit AccessibilityService(Platform platform);

    // Never fails: problems become `issue` or an empty list; windows without a frame are left out.
    WindowList windows(const RunningApplication &app);
    // Role "AXWindow" and subrole "AXStandardWindow"; false when either read fails.
    bool isStandardWindow(const WindowRecord &record);

    // True only for a successful read of a Boolean true.
    bool boolValue(const AXElement &element, QLatin1String attribute);
    // Position and size, both finite with a positive size; none on any failure.
    std::optional<Rect> frame(const AXElement &element);
    // Writes an attribute; throws VantrelError with the code in its text when the window refuses.
    void set(const AXElement &element, QLatin1String attribute, const AXValue &value);
    // Asks a minimized window to come back (a refused write throws its VantrelError) and reads it
    // again until it is back or the checks run out, running `check` (when set) before each read.
    // Answers whether it still reads minimized; false at once for a window that is not minimized.
    Task<bool> unminimize(AXElement element, std::function<void()> check, std::stop_token stop);
    // Asks a full-screen window to leave full screen; answers whether the request was accepted.
    bool requestFullscreenExit(const AXElement &element);
    // Presses the zoom button; answers whether the request was accepted.
    bool maximizeWithoutFullScreen(const AXElement &element);

private:
    bool hasAction(const AXElement &element, QLatin1String action);
    std::optional<QString> stringValue(const AXElement &element, QLatin1String attribute);

    Platform m_platform;
};

} // namespace vantrel
