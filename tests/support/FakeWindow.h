// A scriptable stand-in for another application's window, for the placement algorithms' tests.
#pragma once

#include "core/FullscreenExit.h"
#include "core/Geometry.h"
#include "core/WindowFitting.h"
#include "core/WindowReturnVerification.h"
#include "core/runtime/VirtualClock.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace vantrel::test {

struct WindowUnreadable : std::runtime_error {
    WindowUnreadable() : std::runtime_error("window unreadable") {}
};

// Every frame read is one poll. Requests take effect after the configured number of polls.
// Example:
//   FakeWindow w({0, 0, 800, 600});
//   w.positionDelayPolls = 2;          // a position request shows on the 2nd read after it
//   w.sizeBehaviour = FakeWindow::SizeBehaviour::Refuse;
//   auto result = runSync(clock, WindowFitting::fit(area, w.fittingOperations(clock, stop), stop));
//   EXPECT_EQ(w.count("wait"), 0);
class FakeWindow {
public:
    enum class Follow { Immediately, AfterPolls, Never };
    enum class SizeBehaviour { Apply, Refuse, Ignore };
    enum class ZoomBehaviour { Refuse, Exact, Overshoot, Ignore };
    enum class ExitBehaviour { Leave, Refuse, Stay };

    explicit FakeWindow(Rect frame) : frame(frame) {}

    Rect frame;

    Follow positionFollow = Follow::Immediately;
    int positionDelayPolls = 0; // with AfterPolls: visible on the k-th read after the request
    Point driftPerPoll{0, 0};   // added to the origin at every read
    std::optional<Rect> keptOn; // like a window manager keeping windows on screen: positions are clamped into it
    SizeBehaviour sizeBehaviour = SizeBehaviour::Apply;
    int sizeDelayPolls = 0;
    std::optional<Size> maximumSize; // sizes are clamped to it, like a window with size hints
    std::optional<Size> minimumSize; // and to this one from below
    ZoomBehaviour zoomBehaviour = ZoomBehaviour::Refuse;
    Rect zoomTarget;                                    // where an accepted zoom puts the window
    double zoomOvershoot = 20;                          // points added to the width and height by Overshoot
    int unreadableAtPoll = 0;                           // 1-based read number from which reads fail; 0 never
    bool activationRefused = false;                     // prepareForResize throws
    std::function<void(FakeWindow &)> onActivate;       // e.g. snap back after activation
    std::function<void(FakeWindow &, int poll)> onPoll; // called before each read's result; may throw

    bool fullscreen = false;
    ExitBehaviour exitBehaviour = ExitBehaviour::Leave;
    int exitDelayStateReads = 0;       // with Leave: state reads after the request that still read true
    bool fullscreenUnreadable = false; // readFullscreen() answers none
    std::function<void(FakeWindow &, int stateRead)> onStateRead; // called before each state read's answer

    // Primitive operations; each appends to log().
    Rect readFrame();
    void setPosition(Point p);
    bool setSize(Size s);
    bool maximize();
    void prepareForResize();
    void validate();
    std::optional<bool> readFullscreen();
    bool requestFullscreenExit();

    // Operations for WindowFitting::fit, waiting `interval` seconds on the clock.
    WindowFitting::Operations fittingOperations(VirtualClock &clock, std::stop_token stop, double interval = 0.04);
    // Operations for FullscreenExit::prepare; an unreadable frame reads as none.
    FullscreenExit::Operations fullscreenOperations(VirtualClock &clock, std::stop_token stop, double interval = 0.1);
    // Operations for WindowReturnVerification::restore; an unreadable frame reads as none.
    WindowReturnVerification::RestoreOperations restoreOperations(VirtualClock &clock, std::stop_token stop,
                                                                  double interval = 0.08);
    // A wait of `interval` seconds on the clock that appends "wait" to the log.
    std::function<Task<void>()> waitOperation(VirtualClock &clock, std::stop_token stop, double interval);

    const std::vector<std::string> &log() const { return m_log; }
    int count(const std::string &prefix) const;
    int polls() const { return m_polls; }
    int stateReads() const { return m_stateReads; }
    // Throws from validate() from this validate call on (1-based); 0 never.
    int failValidateAtCall = 0;

private:
    void note(std::string entry) { m_log.push_back(std::move(entry)); }
    std::optional<Rect> readFrameOrNone();
    void applyPending();

    std::vector<std::string> m_log;
    int m_polls = 0;
    int m_validateCalls = 0;
    int m_stateReads = 0;
    int m_exitCountdown = -1; // state reads until an accepted exit shows; -1 none pending
    std::optional<Point> m_pendingPosition;
    int m_positionCountdown = 0;
    std::optional<Size> m_pendingSize;
    int m_sizeCountdown = 0;
};

struct ValidationFailed : std::runtime_error {
    ValidationFailed() : std::runtime_error("validation failed") {}
};

} // namespace vantrel::test
