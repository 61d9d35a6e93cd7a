// Brings another application's window onto a chosen display: out of full screen, un-minimized,
// fitted into the display's work area and verified until stable, remembered for the return.
#pragma once

#include "core/runtime/Task.h"
#include "platform/Platform.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowRecord.h"

#include <cstdint>
#include <stop_token>

namespace vantrel {

class WindowReturnService;

// Asks everything of the window through the accessibility adapter and hands the placement from
// before each move to the return service; both outlive it, as does a move it started. Main
// thread only; callers run one move at a time. The trace of the move is
// WindowMoveDiagnostics::shared().
class WindowMove final {
public:
    using MoveResult = AccessibilityService::MoveResult;

    WindowMove(Platform platform, AccessibilityService &accessibility, WindowReturnService &returns);
    WindowMove(const WindowMove &) = delete;
    WindowMove &operator=(const WindowMove &) = delete;

    // Waits: those of AccessibilityService for full screen and un-minimizing, fitting 0.04 s,
    // verification 0.04 s (0.1 s for a window seen in full screen).
    static constexpr double fittingInterval = 0.04;
    static constexpr double verificationInterval = 0.04;
    static constexpr double fullScreenVerificationInterval = 0.1;
    // Verification samples: at least this many, the last ones this many in agreement.
    static constexpr int minimumSamples = 3;
    static constexpr int stableSamples = 3;
    static constexpr int fullScreenMinimumSamples = 6;
    static constexpr int fullScreenStableSamples = 4;

    // Brings the window onto the display with this number: out of full screen, un-minimized,
    // fitted into the display's work area, the application brought to the front, the result
    // verified until stable. The placement from before the move goes to the return service once
    // the window may have left its place. Throws VantrelError with the user text, or Cancelled; a
    // platform's own exception passes through. Refuses to start while windows are being returned.
    Task<MoveResult> move(WindowRecord record, std::uint32_t displayID, std::stop_token stop);

private:
    Platform m_platform;
    AccessibilityService &m_accessibility;
    WindowReturnService &m_returns;
};

} // namespace vantrel
