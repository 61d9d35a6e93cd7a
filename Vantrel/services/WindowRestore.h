// One run of AccessibilityService::restore: a remembered window prepared and put back at its frame.
#pragma once

#include "core/runtime/Task.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowRecord.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace vantrel {

// Lives in the frame of the restore that made it; run() is awaited once. Writes no trace and has
// no texts of its own: failures are WindowReturnVerification::Error, FullscreenExit::Error, the
// DorlError of a refused attribute write, the caller's validation error, or Cancelled.
class WindowRestore final {
public:
    WindowRestore(AccessibilityService &service, Platform platform, WindowRecord record, RunningApplicationPtr app,
                  Rect frame, std::function<void()> validate, std::stop_token stop);
    WindowRestore(const WindowRestore &) = delete;
    WindowRestore &operator=(const WindowRestore &) = delete;

    // Waits: those of AccessibilityService for full screen and un-minimizing, positioning 0.08 s.
    static constexpr double positionInterval = 0.08;

    Task<void> run();

private:
    // The caller's validation, then: the application runs, the element is still its window and
    // the frame reads. Throws unavailable otherwise.
    void check();
    std::optional<bool> readFullScreenState();
    void write(QLatin1String attribute, const std::optional<AXValue> &value);
    Task<void> sleep(double seconds);

    AccessibilityService &m_service;
    Platform m_platform;
    const WindowRecord m_record;
    const RunningApplicationPtr m_app;
    const Rect m_frame;
    const std::function<void()> m_validate;
    std::stop_token m_stop;
    bool m_wasFullScreen = false;
};

} // namespace vantrel
