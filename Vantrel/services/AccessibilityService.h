// The window-control adapter: other applications' windows listed, read and driven for the services.
#pragma once

#include "core/runtime/Task.h"
#include "platform/Platform.h"
#include "platform/WindowControl.h"
#include "Vantrel/services/VantrelError.h"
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

    // Every listed window gives up on an unresponsive application after this long per call.
    static constexpr float messagingTimeout = 0.3f;
    // Moves and restores poll a window leaving full screen every 0.1 s, and one being
    // un-minimized (unminimize()) up to 12 times, 80 ms apart.
    static constexpr double fullScreenPollInterval = 0.1;
    static constexpr double unminimizeInterval = 0.08;
    static constexpr int unminimizeChecks = 12;

    explicit AccessibilityService(Platform platform);

    // Never fails: problems become `issue` or an empty list; windows without a frame are left out.
    WindowList windows(const RunningApplication &app);
    // A normal window (not a dialog or a floating one); false when the read fails.
    bool isStandardWindow(const WindowRecord &record);

    // True only for a successful read of true.
    bool isMinimized(const WindowHandle &window);
    bool isFullScreen(const WindowHandle &window);
    // Position and size, both finite with a positive size; none on any failure.
    std::optional<Rect> frame(const WindowHandle &window);
    // Move and resize; throw controlFailure() when the window refuses.
    void move(const WindowHandle &window, Point position);
    void resize(const WindowHandle &window, Size size);
    // The error the user sees when a window refuses a request, its number in the text.
    static VantrelError controlFailure(WindowControlError error);
    // Asks a minimized window to come back (a refused request throws controlFailure()) and reads it
    // again until it is back or the checks run out, running `check` (when set) before each read.
    // Answers whether it still reads minimized; false at once for a window that is not minimized.
    Task<bool> unminimize(WindowHandle window, std::function<void()> check, std::stop_token stop);
    // Asks a full-screen window to leave full screen; answers whether the request was accepted.
    bool requestFullscreenExit(const WindowHandle &window);
    // Maximizes the window without making it full screen; answers whether the request was accepted.
    bool maximizeWithoutFullScreen(const WindowHandle &window);

private:
    Platform m_platform;
};

} // namespace vantrel
