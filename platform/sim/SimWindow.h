// One simulated window of another application, with scripted answers to window-control requests.
#pragma once

#include "core/Geometry.h"
#include "platform/WindowControl.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::sim {

class SimDisplays;

// What a request on a simulated window reads, writes or asks about; scripted failures are keyed by it.
enum class SimProperty : std::uint8_t {
    title,
    position,
    size,
    role,
    minimized,
    fullScreen,
    active,
    fullScreenButton,
    zoomButton,
};

// The title-bar buttons a simulated window may have, and what pressing one can ask.
enum class SimButton : std::uint8_t { zoom, fullScreen };
enum class SimButtonAction : std::uint8_t { zoom, press, showMenu };

// The readable name of a property, button or button action, as the window's log writes it.
const char *nameOf(SimProperty property);
const char *nameOf(SimButton button);
const char *nameOf(SimButtonAction action);
// Whether a button's actions include `action`.
bool offers(const std::vector<SimButtonAction> &actions, SimButtonAction action);

// Public fields are the script: tests set them before or during an operation.
// A poll is one frame read, that is one position read. A position or size request with
// `afterPolls` shows on the k-th poll after it; a full-screen exit or un-minimize with
// `afterPolls` shows on the k-th read of the full-screen or minimized state after the request.
class SimWindow final {
public:
    enum class Follow { immediately, afterPolls, never };
    // notSettable: the size reports not settable and writes fail; reject: writes fail with
    // sizeRejectError; ignore: writes succeed and change nothing.
    enum class SizeBehaviour { apply, notSettable, reject, ignore };
    // fill: the zoom target, else the work area of the display holding the window;
    // overshoot: that rectangle grown by zoomOvershoot; refuse: the request fails.
    enum class ZoomBehaviour { fill, overshoot, ignore, refuse };

    SimWindow(std::uint64_t id, std::int32_t pid, Rect frame, SimDisplays *displays);

    std::uint64_t id() const { return m_id; }
    std::int32_t pid() const { return m_pid; }
    bool isOpen() const { return m_open; }
    // The window goes away: every later request on it or its buttons answers windowGone.
    void close() { m_open = false; }
    WindowHandle element() const { return {WindowHandle::Kind::window, m_pid, m_id}; }

    // State.
    Rect frame;
    std::optional<QString> title = QStringLiteral("Window");
    WindowRole role = WindowRole::standard;
    bool minimized = false;
    bool fullScreen = false;
    bool active = false;

    // Position and size requests.
    bool positionSettable = true;
    Follow positionFollow = Follow::immediately;
    int positionDelayPolls = 1;
    SizeBehaviour sizeBehaviour = SizeBehaviour::apply;
    WindowControlError sizeRejectError = WindowControlError::refused;
    Follow sizeFollow = Follow::immediately;
    int sizeDelayPolls = 1;
    std::optional<Size> minimumSize;
    std::optional<Size> maximumSize;

    // Full screen. Without the state, reads and writes answer unsupported.
    bool hasFullScreenAttribute = true;
    bool fullScreenSettable = true;
    bool hasFullScreenButton = true;
    std::vector<SimButtonAction> fullScreenButtonActions{SimButtonAction::press};
    Follow fullScreenExitFollow = Follow::immediately;
    int fullScreenExitDelayReads = 1;
    bool fullScreenExitRefused = false; // the write or the button press fails with refused
    std::optional<Rect> frameAfterFullScreenExit;

    // Minimized.
    Follow unminimizeFollow = Follow::immediately;
    int unminimizeDelayReads = 1;

    // Zoom button: what it offers and the kind of button it says it is.
    bool hasZoomButton = true;
    std::vector<SimButtonAction> zoomButtonActions{SimButtonAction::zoom, SimButtonAction::press};
    SimButton zoomButtonKind = SimButton::zoom;
    ZoomBehaviour zoomBehaviour = ZoomBehaviour::fill;
    std::optional<Rect> zoomTarget;
    double zoomOvershoot = 20;

    std::optional<WindowControlError> raiseError;

    // Per-property failures of reads, writes and "may it change" questions.
    std::map<SimProperty, WindowControlError> readErrors;
    std::map<SimProperty, WindowControlError> writeErrors;
    std::map<SimProperty, WindowControlError> settableErrors;
    // Properties that hold something the request cannot make sense of (a value of another kind,
    // or none at all): their reads fail.
    std::set<SimProperty> malformedReads;
    // Failures of every request on one of the buttons.
    std::map<SimButton, WindowControlError> buttonErrors;

    // The window closes at this poll (1-based) before answering it; 0 never.
    int vanishAtPoll = 0;
    // Runs at every poll before the answer; may close the window or quit its application.
    std::function<void(SimWindow &, int poll)> onPoll;

    // Screen capture.
    bool capturable = true;
    std::optional<QString> captureTitle; // what the capture service reports; the title when absent
    int layer = 0;

    std::optional<float> messagingTimeout;

    int polls() const { return m_polls; }
    int raises() const { return m_raises; }
    // Every request in order: "read position", "write size", "settable fullScreen", "raise",
    // and on a button "zoomButton read kind", "zoomButton actions", "fullScreenButton perform press".
    const std::vector<std::string> &log() const { return m_log; }
    int count(const std::string &prefix) const;

    // The requests SimWindowControl asks of the window, in the order a window-manager client would.
    WindowResult<QString> readTitle();
    WindowResult<Point> readPosition(); // one poll
    WindowResult<Size> readSize();
    WindowResult<WindowRole> readRole();
    WindowResult<bool> readMinimized();
    WindowResult<bool> readFullScreen();
    WindowResult<bool> readActive();
    // Whether the window has the button: noValue when it has none.
    WindowResult<void> readButton(SimButton button);
    // A position or size that is not finite answers invalidArgument.
    WindowResult<void> writePosition(Point position);
    WindowResult<void> writeSize(Size size);
    WindowResult<void> writeMinimized(bool minimize);
    WindowResult<void> writeFullScreen(bool enter);
    WindowResult<void> writeActive(bool makeActive);
    // Whether the property can be written (title, role and the buttons cannot).
    WindowResult<bool> isSettable(SimProperty property);
    WindowResult<void> raise();

    // Requests on one of the window's buttons.
    WindowResult<SimButton> buttonKind(SimButton button);
    WindowResult<std::vector<SimButtonAction>> buttonActions(SimButton button);
    WindowResult<void> perform(SimButton button, SimButtonAction action);

private:
    // A change that shows at once, on the k-th read after its request, or never.
    template<typename T>
    struct Pending {
        std::optional<T> value;
        int countdown = 0;

        // The value to apply now, if any.
        std::optional<T> request(T v, Follow follow, int delay)
        {
            value.reset();
            if (follow == Follow::immediately)
                return v;
            if (follow == Follow::afterPolls) {
                value = v;
                countdown = delay;
            }
            return std::nullopt;
        }
        // One read: the value to apply now, if its turn has come.
        std::optional<T> read()
        {
            if (!value || --countdown > 0)
                return std::nullopt;
            return std::exchange(value, std::nullopt);
        }
    };

    // The failure a request on `property` answers: the window gone, else the one scripted in `errors`.
    std::optional<WindowControlError> failure(SimProperty property,
                                              const std::map<SimProperty, WindowControlError> &errors) const;
    // Logs a read (a position read is a poll) or a write and answers its failure, if any; a read
    // also fails on a malformed value.
    std::optional<WindowControlError> readRequest(SimProperty property);
    std::optional<WindowControlError> writeRequest(SimProperty property);
    std::optional<WindowControlError> buttonRequest(SimButton button, const std::string &entry);
    bool hasButton(SimButton button) const;
    void note(const std::string &entry) { m_log.push_back(entry); }
    void poll();
    void setPosition(Point p);
    WindowResult<void> setSize(Size s);
    WindowResult<void> requestFullScreenExit();
    void exitFullScreen();
    WindowResult<void> zoom();
    std::optional<Rect> workArea() const;

    std::uint64_t m_id;
    std::int32_t m_pid;
    SimDisplays *m_displays;
    bool m_open = true;
    int m_polls = 0;
    int m_raises = 0;
    std::vector<std::string> m_log;
    Pending<Point> m_position;
    Pending<Size> m_size;
    Pending<bool> m_exit; // leaving full screen
    Pending<bool> m_unminimize;
};

} // namespace vantrel::sim
