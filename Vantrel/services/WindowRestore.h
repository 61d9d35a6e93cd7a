// Puts a remembered window back at its frame: out of full screen, un-minimized, brought to the
// front and positioned until it stays there.
#pragma once

#include "core/Geometry.h"
#include "core/runtime/Task.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowRecord.h"

#include <functional>
#include <stop_token>

namespace vantrel {

// Asks everything of the window through the accessibility adapter, which outlives it, as does a
// restore it started. Writes no trace and has no texts of its own. Main thread only.
class WindowRestore final {
public:
    WindowRestore(Platform platform, AccessibilityService &accessibility);
    WindowRestore(const WindowRestore &) = delete;
    WindowRestore &operator=(const WindowRestore &) = delete;

    // Waits: those of AccessibilityService for full screen and un-minimizing, positioning 0.08 s.
    static constexpr double positionInterval = 0.08;

    // Puts a remembered window back at `frame` (accessibility coordinates): out of full screen,
    // un-minimized, its application brought to the front, the window raised, then positioned until
    // it reports the frame on three polls in a row. `validate` runs before every read and its error
    // ends the restore unchanged. Only the record's element and process are used. Throws
    // WindowReturnVerification::Error (unavailable: the application quit or refused to come to the
    // front, the window is gone, stayed minimized or has no frame; notRestored: it never settled),
    // FullscreenExit::Error, VantrelError for a refused write, or Cancelled.
    Task<void> restore(WindowRecord record, RunningApplicationPtr app, Rect frame, std::function<void()> validate,
                       std::stop_token stop);

private:
    Platform m_platform;
    AccessibilityService &m_accessibility;
};

} // namespace vantrel
