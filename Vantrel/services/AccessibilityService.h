// Reading and listing other applications' windows through the accessibility interface.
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

class WindowReturnService;

// The only code that reads and drives other applications' windows. It holds the platform
// facilities and no state of its own; main thread only.
class AccessibilityService final {
public:
    // The outcome of a move that did not fail: the window was placed, or it was placed and the
    // user should look at it (the warning says what to do).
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
    // un-minimized up to 12 times, 80 ms apart.
    static constexpr double fullScreenPollInterval = 0.1;
    static constexpr double unminimizeInterval = 0.08;
    static constexpr int unminimizeChecks = 12;

    // Without a return service, moves remember nothing (for code that only reads windows).
    explicit AccessibilityService(Platform platform);
    AccessibilityService(Platform platform, WindowReturnService &returns);

    // Brings the window onto the display with this number: out of full screen, un-minimized,
    // fitted into the display's work area, the application brought to the front, the result
    // verified until stable. The placement from before the move goes to the return service once
    // the window may have left its place. Throws DorlError with the user text, or Cancelled; a
    // platform's own exception passes through. Refuses to start while windows are being returned.
    // Callers run one move at a time. The trace of the move is WindowMoveDiagnostics::shared().
    Task<MoveResult> move(WindowRecord record, std::uint32_t displayID, std::stop_token stop);

    // Puts a remembered window back at `frame` (accessibility coordinates): out of full screen,
    // un-minimized, its application brought to the front, the window raised, then positioned until
    // it reports the frame on three polls in a row. `validate` runs before every read and its error
    // ends the restore unchanged. Only the record's element and process are used. Throws
    // WindowReturnVerification::Error (unavailable: the application quit or refused to come to the
    // front, the window is gone, stayed minimized or has no frame; notRestored: it never settled),
    // FullscreenExit::Error, DorlError for a refused write, or Cancelled.
    Task<void> restore(WindowRecord record, RunningApplicationPtr app, Rect frame, std::function<void()> validate,
                       std::stop_token stop);

    // Never fails: problems become `issue` or an empty list; windows without a frame are left out.
    WindowList windows(const RunningApplication &app);
    // Role "AXWindow" and subrole "AXStandardWindow"; false when either read fails.
    bool isStandardWindow(const WindowRecord &record);

    // True only for a successful read of a Boolean true.
    bool boolValue(const AXElement &element, QLatin1String attribute);
    // Position and size, both finite with a positive size; none on any failure.
    std::optional<Rect> frame(const AXElement &element);
    // Writes an attribute; throws DorlError with the code in its text when the window refuses.
    void set(const AXElement &element, QLatin1String attribute, const AXValue &value);
    // Asks a minimized window to come back (a refused write throws its DorlError) and reads it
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
    WindowReturnService *m_returns = nullptr;
};

} // namespace vantrel
