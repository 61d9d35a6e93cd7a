// One simulated window of another application, with scripted answers to accessibility requests.
#pragma once

#include "core/Geometry.h"
#include "platform/WindowControl.h"
#include "platform/sim/SimScriptNames.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::sim {

class SimDisplays;

// Public fields are the script: tests set them before or during an operation.
// A poll is one frame read, that is one read of "AXPosition". A position or size request with
// `afterPolls` shows on the k-th poll after it; a full-screen exit or un-minimize with
// `afterPolls` shows on the k-th read of "AXFullScreen" or "AXMinimized" after the request.
class SimWindow final {
public:
    enum class Follow { immediately, afterPolls, never };
    // notSettable: "AXSize" reports not settable and writes fail; reject: writes fail with
    // sizeRejectCode; ignore: writes succeed and change nothing.
    enum class SizeBehaviour { apply, notSettable, reject, ignore };
    // fill: the zoom target, else the work area of the display holding the window;
    // overshoot: that rectangle grown by zoomOvershoot; refuse: the action fails.
    enum class ZoomBehaviour { fill, overshoot, ignore, refuse };

    SimWindow(std::uint64_t id, std::int32_t pid, Rect frame, SimDisplays *displays);

    std::uint64_t id() const { return m_id; }
    std::int32_t pid() const { return m_pid; }
    bool isOpen() const { return m_open; }
    // The window goes away: every later request on its elements answers invalidUIElement.
    void close() { m_open = false; }
    WindowHandle element() const { return {WindowHandle::Kind::window, m_pid, m_id}; }

    // State.
    Rect frame;
    std::optional<QString> title = QStringLiteral("Window");
    QString role = AX::windowRole;
    std::optional<QString> subrole = QString(AX::standardWindowSubrole);
    bool minimized = false;
    bool fullScreen = false;
    bool main = false;

    // Position and size requests.
    bool positionSettable = true;
    Follow positionFollow = Follow::immediately;
    int positionDelayPolls = 1;
    SizeBehaviour sizeBehaviour = SizeBehaviour::apply;
    int sizeRejectCode = AXError::cannotComplete;
    Follow sizeFollow = Follow::immediately;
    int sizeDelayPolls = 1;
    std::optional<Size> minimumSize;
    std::optional<Size> maximumSize;

    // Full screen. Without the attribute, reads and writes answer attributeUnsupported.
    bool hasFullScreenAttribute = true;
    bool fullScreenSettable = true;
    bool hasFullScreenButton = true;
    QStringList fullScreenButtonActions{AX::press};
    Follow fullScreenExitFollow = Follow::immediately;
    int fullScreenExitDelayReads = 1;
    bool fullScreenExitRefused = false; // the write or the button press fails with cannotComplete
    std::optional<Rect> frameAfterFullScreenExit;

    // Minimized.
    Follow unminimizeFollow = Follow::immediately;
    int unminimizeDelayReads = 1;

    // Zoom button.
    bool hasZoomButton = true;
    QStringList zoomButtonActions{AX::zoomWindow, AX::press};
    QString zoomButtonSubrole = AX::zoomButtonSubrole;
    ZoomBehaviour zoomBehaviour = ZoomBehaviour::fill;
    std::optional<Rect> zoomTarget;
    double zoomOvershoot = 20;

    int raiseCode = AXError::success;

    // Per-name failures and substitute values (attribute or action name -> code or value).
    std::map<QString, int> readErrors;
    std::map<QString, int> writeErrors;
    std::map<QString, int> settableErrors;
    std::map<QString, int> actionErrors;
    std::map<QString, AXValue> readValues;
    // Failures of every request on one of the buttons, by its attribute name ("AXZoomButton").
    std::map<QString, int> buttonErrors;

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
    // "read AXPosition", "write AXSize", "settable AXPosition", "actions", "perform AXRaise",
    // and the same prefixed by the button's attribute name ("AXZoomButton perform AXPress").
    const std::vector<std::string> &log() const { return m_log; }
    int count(const std::string &prefix) const;

    // Entry points of SimAccessibility for the window's element and its buttons' elements
    // (`kind` says which). Each answers an AXError code.
    int read(AXElement::Kind kind, QLatin1String attribute, AXValue &value);
    int write(QLatin1String attribute, const AXValue &value);
    int isSettable(QLatin1String attribute, bool &settable);
    int actionNames(AXElement::Kind kind, QStringList &names);
    int perform(AXElement::Kind kind, QLatin1String action);
    bool hasButton(AXElement::Kind button) const;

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

    int readWindow(QLatin1String attribute, AXValue &value);
    int readButton(AXElement::Kind button, QLatin1String attribute, AXValue &value);
    int buttonActionNames(AXElement::Kind button, QStringList &names);
    int buttonPerform(AXElement::Kind button, QLatin1String action);
    void note(const std::string &entry) { m_log.push_back(entry); }
    static std::optional<int> lookup(const std::map<QString, int> &table, QLatin1String name);
    void poll();
    void setPosition(Point p);
    int setSize(Size s);
    int requestFullScreenExit();
    void exitFullScreen();
    int zoom();
    std::optional<Rect> workArea() const;
    QLatin1String buttonName(AXElement::Kind button) const;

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
