// A scriptable stand-in for another application's window, for the placement algorithms' tests.
#include "tests/support/FakeWindow.h"

#include "core/runtime/Sleep.h"

#include <algorithm>
#include <sstream>

namespace vantrel::test {

namespace {
// Simulates a window whose answers to move, resize, zoom and fullscreen requests are set through
// public fields. Requests either change the frame at once or leave a pending value with a
// countdown, which later reads work off, so time here is counted in reads and not in seconds. Each
// primitive operation logs its name first, even when it then refuses or throws. The three
// operations builders wrap these primitives in callbacks for the algorithms under test, and add a
// wait on the virtual clock.
std::string number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}
} // namespace

void FakeWindow::applyPending()
{
    // With a delay of 2, the first read lowers the count to 1 and the second to 0, which applies
    // the position. A delay of 0 also shows on the first read.
    if (m_pendingPosition && --m_positionCountdown <= 0) {
        frame.x = m_pendingPosition->x;
        frame.y = m_pendingPosition->y;
        m_pendingPosition.reset();
    }
    if (m_pendingSize && --m_sizeCountdown <= 0) {
        frame.width = m_pendingSize->width;
        frame.height = m_pendingSize->height;
        m_pendingSize.reset();
    }
}

Rect FakeWindow::readFrame()
{
    ++m_polls;
    note("read");
    // A failing read still counts and is logged, but applies no pending request and no drift.
    if (unreadableAtPoll > 0 && m_polls >= unreadableAtPoll)
        throw WindowUnreadable();
    applyPending();
    frame.x += driftPerPoll.x;
    frame.y += driftPerPoll.y;
    // Runs after pending changes and drift, so the hook sees the new frame and can still alter
    // what this read returns.
    if (onPoll)
        onPoll(*this, m_polls);
    return frame;
}

void FakeWindow::setPosition(Point p)
{
    note("setPosition " + number(p.x) + "," + number(p.y));
    switch (positionFollow) {
    case Follow::Immediately:
        frame.x = p.x;
        frame.y = p.y;
        if (keptOn) {
            // The outer max wins, so a window wider than the area lines up with its left edge. In
            // an area from 0 to 1920, a window 800 wide asked to go to 1500 stops at 1120.
            frame.x = std::max(keptOn->minX(), std::min(frame.x, keptOn->maxX() - frame.width));
            frame.y = std::max(keptOn->minY(), std::min(frame.y, keptOn->maxY() - frame.height));
        }
        // An immediate move cancels a delayed one that would otherwise overwrite it at a later
        // read.
        m_pendingPosition.reset();
        break;
    case Follow::AfterPolls:
        // A newer request replaces the pending one and restarts the count.
        m_pendingPosition = p;
        m_positionCountdown = positionDelayPolls;
        break;
    case Follow::Never:
        break;
    }
}

bool FakeWindow::setSize(Size s)
{
    note("setSize " + number(s.width) + "x" + number(s.height));
    if (sizeBehaviour == SizeBehaviour::Refuse)
        return false;
    // Reports success although nothing changes, so a caller can only notice by reading the frame.
    if (sizeBehaviour == SizeBehaviour::Ignore)
        return true;
    if (maximumSize) {
        s.width = std::min(s.width, maximumSize->width);
        s.height = std::min(s.height, maximumSize->height);
    }
    // Applied after the maximum, so the minimum wins if the two conflict.
    if (minimumSize) {
        s.width = std::max(s.width, minimumSize->width);
        s.height = std::max(s.height, minimumSize->height);
    }
    if (sizeDelayPolls <= 0) {
        frame.width = s.width;
        frame.height = s.height;
    } else {
        m_pendingSize = s;
        m_sizeCountdown = sizeDelayPolls;
    }
    return true;
}

bool FakeWindow::maximize()
{
    note("maximize");
    switch (zoomBehaviour) {
    case ZoomBehaviour::Refuse:
        return false;
    case ZoomBehaviour::Ignore:
        return true;
    case ZoomBehaviour::Exact:
        frame = zoomTarget;
        return true;
    case ZoomBehaviour::Overshoot:
        frame = {zoomTarget.x, zoomTarget.y, zoomTarget.width + zoomOvershoot, zoomTarget.height + zoomOvershoot};
        return true;
    }
    return false;
}

void FakeWindow::prepareForResize()
{
    note("prepare");
    // A refused activation throws before the hook runs.
    if (activationRefused)
        throw std::runtime_error("activation refused");
    if (onActivate)
        onActivate(*this);
}

void FakeWindow::validate()
{
    ++m_validateCalls;
    note("validate");
    if (failValidateAtCall > 0 && m_validateCalls >= failValidateAtCall)
        throw ValidationFailed();
}

std::optional<bool> FakeWindow::readFullscreen()
{
    ++m_stateReads;
    note("state");
    // The old count is tested, then lowered. With a delay of 2, two reads still answer true, and
    // the third finds 0, clears fullscreen and leaves the count at -1, meaning none pending.
    if (m_exitCountdown >= 0 && m_exitCountdown-- == 0)
        fullscreen = false;
    if (onStateRead)
        onStateRead(*this, m_stateReads);
    if (fullscreenUnreadable)
        return std::nullopt;
    return fullscreen;
}

bool FakeWindow::requestFullscreenExit()
{
    note("requestExit");
    switch (exitBehaviour) {
    case ExitBehaviour::Refuse:
        return false;
    case ExitBehaviour::Stay:
        return true;
    case ExitBehaviour::Leave:
        if (exitDelayStateReads <= 0)
            fullscreen = false;
        else
            m_exitCountdown = exitDelayStateReads;
        return true;
    }
    return false;
}

int FakeWindow::count(const std::string &prefix) const
{
    // rfind from position 0 matches only at the start of an entry, so "set" counts both
    // setPosition and setSize.
    return int(
        std::count_if(m_log.begin(), m_log.end(), [&](const std::string &e) { return e.rfind(prefix, 0) == 0; }));
}

WindowFitting::Operations FakeWindow::fittingOperations(VirtualClock &clock, std::stop_token stop, double interval)
{
    // The callbacks hold this window by pointer, so it must outlive them and stay at the same
    // address.
    WindowFitting::Operations ops;
    ops.readFrame = [this] { return readFrame(); };
    ops.setPosition = [this](Point p) { setPosition(p); };
    ops.setSize = [this](Size s) { return setSize(s); };
    ops.maximize = [this] { return maximize(); };
    ops.prepareForResize = [this] { prepareForResize(); };
    ops.validate = [this] { validate(); };
    ops.wait = waitOperation(clock, stop, interval);
    return ops;
}

FullscreenExit::Operations FakeWindow::fullscreenOperations(VirtualClock &clock, std::stop_token stop, double interval)
{
    FullscreenExit::Operations ops;
    ops.readState = [this] { return readFullscreen(); };
    ops.requestExit = [this] { return requestFullscreenExit(); };
    ops.readFrame = [this] { return readFrameOrNone(); };
    ops.validate = [this] { validate(); };
    ops.wait = waitOperation(clock, stop, interval);
    return ops;
}

WindowReturnVerification::RestoreOperations FakeWindow::restoreOperations(VirtualClock &clock, std::stop_token stop,
                                                                          double interval)
{
    WindowReturnVerification::RestoreOperations ops;
    ops.readFrame = [this] { return readFrameOrNone(); };
    ops.setPosition = [this](Point p) { setPosition(p); };
    // The result of setSize is dropped, so a refusal shows only in the frame.
    ops.setSize = [this](Size s) { setSize(s); };
    ops.validate = [this] { validate(); };
    ops.wait = waitOperation(clock, stop, interval);
    return ops;
}

std::function<Task<void>()> FakeWindow::waitOperation(VirtualClock &clock, std::stop_token stop, double interval)
{
    // The clock is captured by reference and must outlive the callback. The log entry is made when
    // the wait is requested, before any time passes.
    return [this, &clock, stop, interval] {
        note("wait");
        return sleepFor(clock, interval, stop);
    };
}

std::optional<Rect> FakeWindow::readFrameOrNone()
{
    try {
        return readFrame();
    } catch (const WindowUnreadable &) {
        // Only WindowUnreadable turns into none; other exceptions, such as one from onPoll, pass
        // through.
        return std::nullopt;
    }
}

} // namespace vantrel::test
