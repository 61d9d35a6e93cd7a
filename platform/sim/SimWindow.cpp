// One simulated window of another application, with scripted answers to window-control requests.
#include "platform/sim/SimWindow.h"

#include "platform/sim/SimDisplays.h"

#include <algorithm>
#include <cmath>

namespace vantrel::sim {

// Plays one window of another application: requests arrive as reads, writes or button actions, are
// written to a log, and are answered from public fields that act as the script. A property read or
// write first goes through a shared gate that logs it and returns windowGone or a scripted error;
// then the state is read or changed. Changes can land late: position and size wait for later
// position reads, while un-minimizing and leaving full screen wait for later reads of their own
// state. Button presses end in the same full-screen exit as the state write, or in a zoom that
// replaces the frame.
const char *nameOf(SimProperty property)
{
    switch (property) {
    case SimProperty::title:
        return "title";
    case SimProperty::position:
        return "position";
    case SimProperty::size:
        return "size";
    case SimProperty::role:
        return "role";
    case SimProperty::minimized:
        return "minimized";
    case SimProperty::fullScreen:
        return "fullScreen";
    case SimProperty::active:
        return "active";
    case SimProperty::fullScreenButton:
        return "fullScreenButton";
    case SimProperty::zoomButton:
        return "zoomButton";
    }
    return "?";
}

// Gives the same words as the matching properties, but button requests put the name first. A
// presence check logs "read zoomButton" while a request on the button itself logs "zoomButton
// actions", so a count by the prefix "zoomButton" leaves the presence check out.
const char *nameOf(SimButton button)
{
    return button == SimButton::zoom ? "zoomButton" : "fullScreenButton";
}

const char *nameOf(SimButtonAction action)
{
    switch (action) {
    case SimButtonAction::zoom:
        return "zoom";
    case SimButtonAction::press:
        return "press";
    case SimButtonAction::showMenu:
        return "showMenu";
    }
    return "?";
}

bool offers(const std::vector<SimButtonAction> &actions, SimButtonAction action)
{
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

SimWindow::SimWindow(std::uint64_t id, std::int32_t pid, Rect frame, SimDisplays *displays)
    : frame(frame), m_id(id), m_pid(pid), m_displays(displays)
{
}

// Matches only at the start of an entry, and by plain text: "read fullScreen" also counts "read
// fullScreenButton", and an empty prefix counts the whole log.
int SimWindow::count(const std::string &prefix) const
{
    return int(
        std::count_if(m_log.begin(), m_log.end(), [&](const std::string &e) { return e.rfind(prefix, 0) == 0; }));
}

// Runs before the position read is answered, so whatever happens here already shows in that
// answer. It moves both the position and the size countdown; readSize moves neither, so a delayed
// resize needs position reads to land.
void SimWindow::poll()
{
    ++m_polls;
    // Leaves before the hook and the pending changes, so at the closing poll neither runs and the
    // frame keeps its last value. With vanishAtPoll 3, two position reads are answered and the
    // third returns windowGone.
    if (vanishAtPoll > 0 && m_polls >= vanishAtPoll) {
        m_open = false;
        return;
    }
    // The hook runs ahead of the pending reads, so a move it requests with a delay of 1 lands
    // within this same poll.
    if (onPoll)
        onPoll(*this, m_polls);
    // With positionDelayPolls 2, the first poll after the request brings the countdown to 1 and
    // keeps the old origin; the second brings it to 0 and applies the new one. A delay of 0
    // behaves like 1.
    if (const auto p = m_position.read()) {
        frame.x = p->x;
        frame.y = p->y;
    }
    if (const auto s = m_size.read()) {
        frame.width = s->width;
        frame.height = s->height;
    }
}

// The closed state is tested first, so a scripted error never hides that the window is gone.
std::optional<WindowControlError> SimWindow::failure(SimProperty property,
                                                     const std::map<SimProperty, WindowControlError> &errors) const
{
    if (!m_open)
        return WindowControlError::windowGone;
    if (const auto it = errors.find(property); it != errors.end())
        return it->second;
    return std::nullopt;
}

std::optional<WindowControlError> SimWindow::readRequest(SimProperty property)
{
    note(std::string("read ") + nameOf(property));
    // Polling must precede the failure check: the poll may close the window or change the script,
    // and this read has to report it. It also means a position read that fails with a scripted
    // error still counts as a poll and advances pending changes.
    if (property == SimProperty::position)
        poll();
    if (const auto error = failure(property, readErrors))
        return error;
    if (malformedReads.count(property))
        return WindowControlError::failed;
    return std::nullopt;
}

std::optional<WindowControlError> SimWindow::writeRequest(SimProperty property)
{
    note(std::string("write ") + nameOf(property));
    return failure(property, writeErrors);
}

WindowResult<QString> SimWindow::readTitle()
{
    if (const auto error = readRequest(SimProperty::title))
        return *error;
    if (!title)
        return WindowControlError::noValue;
    return *title;
}

WindowResult<Point> SimWindow::readPosition()
{
    if (const auto error = readRequest(SimProperty::position))
        return *error;
    return frame.origin();
}

WindowResult<Size> SimWindow::readSize()
{
    if (const auto error = readRequest(SimProperty::size))
        return *error;
    return frame.size();
}

WindowResult<WindowRole> SimWindow::readRole()
{
    if (const auto error = readRequest(SimProperty::role))
        return *error;
    return role;
}

WindowResult<bool> SimWindow::readMinimized()
{
    if (const auto error = readRequest(SimProperty::minimized))
        return *error;
    // Reached only when the request did not fail, so a failed read does not use up the un-minimize
    // delay, unlike a failed position read. The test is whether a value has come due, not what the
    // value is.
    if (m_unminimize.read())
        minimized = false;
    return minimized;
}

WindowResult<bool> SimWindow::readFullScreen()
{
    if (const auto error = readRequest(SimProperty::fullScreen))
        return *error;
    if (!hasFullScreenAttribute)
        return WindowControlError::unsupported;
    // Counts down on successful state reads only. When the exit comes due, the state and the frame
    // change before the answer, so this read already returns false.
    if (m_exit.read())
        exitFullScreen();
    return fullScreen;
}

WindowResult<bool> SimWindow::readActive()
{
    if (const auto error = readRequest(SimProperty::active))
        return *error;
    return active;
}

// Presence check through the property's own gate: it obeys readErrors and malformedReads, while
// buttonErrors applies only to requests made on the button itself.
WindowResult<void> SimWindow::readButton(SimButton button)
{
    const SimProperty property = button == SimButton::zoom ? SimProperty::zoomButton : SimProperty::fullScreenButton;
    if (const auto error = readRequest(property))
        return *error;
    if (!hasButton(button))
        return WindowControlError::noValue;
    return {};
}

WindowResult<void> SimWindow::writePosition(Point position)
{
    if (const auto error = writeRequest(SimProperty::position))
        return *error;
    // Scripted errors win over this check, and this check wins over positionSettable. It keeps NaN
    // and infinity out of the frame and out of the pending request.
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return WindowControlError::invalidArgument;
    if (!positionSettable)
        return WindowControlError::unsupported;
    setPosition(position);
    return {};
}

WindowResult<void> SimWindow::writeSize(Size size)
{
    if (const auto error = writeRequest(SimProperty::size))
        return *error;
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return WindowControlError::invalidArgument;
    return setSize(size);
}

WindowResult<void> SimWindow::writeMinimized(bool minimize)
{
    if (const auto error = writeRequest(SimProperty::minimized))
        return *error;
    if (minimize) {
        minimized = true;
        // Drops an un-minimize still waiting; otherwise a later read of the state would restore
        // the window that was just minimized again.
        m_unminimize.value.reset();
    } else if (minimized && m_unminimize.request(true, unminimizeFollow, unminimizeDelayReads)) {
        minimized = false;
    }
    return {};
}

WindowResult<void> SimWindow::writeFullScreen(bool enter)
{
    if (const auto error = writeRequest(SimProperty::fullScreen))
        return *error;
    if (!hasFullScreenAttribute || !fullScreenSettable)
        return WindowControlError::unsupported;
    if (enter) {
        fullScreen = true;
        // Entering cancels a delayed exit, which would otherwise take the window out again on a
        // later state read.
        m_exit.value.reset();
        return {};
    }
    return requestFullScreenExit();
}

WindowResult<void> SimWindow::writeActive(bool makeActive)
{
    if (const auto error = writeRequest(SimProperty::active))
        return *error;
    active = makeActive;
    return {};
}

void SimWindow::setPosition(Point p)
{
    if (fullScreen)
        return; // a full-screen window stays where it is
    if (const auto now = m_position.request(p, positionFollow, positionDelayPolls)) {
        frame.x = now->x;
        frame.y = now->y;
    }
}

WindowResult<void> SimWindow::setSize(Size s)
{
    // These answers come before the full-screen test, so an unsettable or rejecting window fails
    // the write even while full screen.
    switch (sizeBehaviour) {
    case SizeBehaviour::notSettable:
        return WindowControlError::unsupported;
    case SizeBehaviour::reject:
        return sizeRejectError;
    case SizeBehaviour::ignore:
        return {};
    case SizeBehaviour::apply:
        break;
    }
    if (fullScreen)
        return {};
    // Limits are applied when the request is made, not when it lands. The maximum comes second and
    // wins if the two conflict. With limits of 400x300 and 1000x800, a request for 200x900 becomes
    // 400x800.
    if (minimumSize) {
        s.width = std::max(s.width, minimumSize->width);
        s.height = std::max(s.height, minimumSize->height);
    }
    if (maximumSize) {
        s.width = std::min(s.width, maximumSize->width);
        s.height = std::min(s.height, maximumSize->height);
    }
    if (const auto now = m_size.request(s, sizeFollow, sizeDelayPolls)) {
        frame.width = now->width;
        frame.height = now->height;
    }
    return {};
}

// Shared by the state write and the button press. Refusal is tested first, so it is returned even
// when the window is not full screen; without it, leaving a state the window is not in succeeds
// and does nothing.
WindowResult<void> SimWindow::requestFullScreenExit()
{
    if (fullScreenExitRefused)
        return WindowControlError::refused;
    if (!fullScreen)
        return {};
    if (m_exit.request(true, fullScreenExitFollow, fullScreenExitDelayReads))
        exitFullScreen();
    return {};
}

void SimWindow::exitFullScreen()
{
    fullScreen = false;
    m_exit.value.reset();
    if (frameAfterFullScreenExit)
        frame = *frameAfterFullScreenExit;
}

WindowResult<bool> SimWindow::isSettable(SimProperty property)
{
    note(std::string("settable ") + nameOf(property));
    if (const auto error = failure(property, settableErrors))
        return *error;
    switch (property) {
    case SimProperty::position:
        return positionSettable;
    case SimProperty::size:
        // Only notSettable says no here. Windows that reject or ignore a resize still report the
        // size as settable, so a caller learns of it from the write or from the unchanged frame.
        return sizeBehaviour != SizeBehaviour::notSettable;
    case SimProperty::fullScreen:
        if (!hasFullScreenAttribute)
            return WindowControlError::unsupported;
        return fullScreenSettable;
    case SimProperty::minimized:
    case SimProperty::active:
        return true;
    case SimProperty::title:
    case SimProperty::role:
    case SimProperty::fullScreenButton:
    case SimProperty::zoomButton:
        break;
    }
    return false;
}

WindowResult<void> SimWindow::raise()
{
    note("raise");
    if (!m_open)
        return WindowControlError::windowGone;
    if (raiseError)
        return *raiseError;
    // Counts successful raises only, while the log entry above is also made for those that fail.
    ++m_raises;
    return {};
}

bool SimWindow::hasButton(SimButton button) const
{
    return button == SimButton::zoom ? hasZoomButton : hasFullScreenButton;
}

std::optional<WindowControlError> SimWindow::buttonRequest(SimButton button, const std::string &entry)
{
    // A window that is gone or lost the button answers before anything reaches it.
    if (!m_open || !hasButton(button))
        return WindowControlError::windowGone;
    note(std::string(nameOf(button)) + " " + entry);
    if (const auto it = buttonErrors.find(button); it != buttonErrors.end())
        return it->second;
    return std::nullopt;
}

WindowResult<SimButton> SimWindow::buttonKind(SimButton button)
{
    if (const auto error = buttonRequest(button, "read kind"))
        return *error;
    return button == SimButton::zoom ? zoomButtonKind : SimButton::fullScreen;
}

WindowResult<std::vector<SimButtonAction>> SimWindow::buttonActions(SimButton button)
{
    if (const auto error = buttonRequest(button, "actions"))
        return *error;
    return button == SimButton::zoom ? zoomButtonActions : fullScreenButtonActions;
}

WindowResult<void> SimWindow::perform(SimButton button, SimButtonAction action)
{
    if (const auto error = buttonRequest(button, std::string("perform ") + nameOf(action)))
        return *error;
    // Being offered is all that matters about the action: past this check, the button alone
    // decides what happens, so zoom and press on the zoom button have the same effect.
    if (!offers(button == SimButton::zoom ? zoomButtonActions : fullScreenButtonActions, action))
        return WindowControlError::noAction;
    if (button == SimButton::fullScreen) {
        if (fullScreen)
            return requestFullScreenExit();
        fullScreen = true;
        return {};
    }
    return zoom();
}

// Picks the display whose full frame overlaps the window most and returns its visible frame. A
// window 800x600 with 300 of its width on one display and 500 on the next compares 180000 with
// 300000 and takes the second. It is empty without displays, or when none reports both rectangles.
std::optional<Rect> SimWindow::workArea() const
{
    if (!m_displays)
        return std::nullopt;
    std::optional<Rect> best;
    double bestArea = 0;
    for (const Screen &screen : m_displays->screens()) {
        const auto area = m_displays->accessibilityVisibleFrame(screen.displayID);
        const auto full = m_displays->accessibilityFrame(screen.displayID);
        if (!area || !full)
            continue;
        const Rect overlap = intersection(frame, *full);
        const double size = overlap.width * overlap.height;
        // The first usable display is taken whatever its overlap, so a window outside them all
        // still gets a target; on a tie the earlier display stays.
        if (!best || size > bestArea) {
            best = area;
            bestArea = size;
        }
    }
    return best;
}

WindowResult<void> SimWindow::zoom()
{
    switch (zoomBehaviour) {
    case ZoomBehaviour::refuse:
        return WindowControlError::refused;
    case ZoomBehaviour::ignore:
        return {};
    case ZoomBehaviour::fill:
    case ZoomBehaviour::overshoot:
        break;
    }
    if (fullScreen)
        return {};
    std::optional<Rect> target = zoomTarget ? zoomTarget : workArea();
    if (!target)
        return WindowControlError::refused;
    Rect result = *target;
    // Only the far edges move, the origin stays: a 1440x900 target with an overshoot of 20 becomes
    // 1460x920. The maximum size is applied afterwards and can cut the overshoot off again.
    if (zoomBehaviour == ZoomBehaviour::overshoot) {
        result.width += zoomOvershoot;
        result.height += zoomOvershoot;
    }
    if (maximumSize) {
        result.width = std::min(result.width, maximumSize->width);
        result.height = std::min(result.height, maximumSize->height);
    }
    // Replaces origin and size at once; the position and size delays do not apply to a zoom.
    frame = result;
    return {};
}

} // namespace vantrel::sim
