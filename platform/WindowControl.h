// Listing, reading and driving other applications' windows, each call answering its value or a typed error.
#pragma once

#include "core/Geometry.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vantrel {

// Why a window request failed. On X11 every request goes to the window manager (platform/x11).
enum class WindowControlError : std::uint8_t {
    failed,          // the request failed for a reason the backend cannot name
    invalidArgument, // a size that is not positive, a position that is not finite
    windowGone,      // the window is gone (BadWindow) or now belongs to another process; or the application quit
    refused,         // the window manager forbids it (_NET_WM_ALLOWED_ACTIONS lacks move, resize, minimize)
                     // or the application does not answer
    unsupported,     // the window manager lacks the state (no _NET_WM_STATE_FULLSCREEN in _NET_SUPPORTED)
    noAction,        // the window offers no such request (no maximize or full-screen change)
    notImplemented,  // the backend has no such request
    notPermitted,    // window control is not permitted to this program
    noValue,         // no such property, or nothing to list (a process with no window)
};

// The number user texts and traces show for an error ("Could not control this window (AX: -25202)"):
// stored and shown texts keep the numbers they always had. 0 stands for success.
int windowControlErrorNumber(WindowControlError error);
int windowControlErrorNumber(const std::optional<WindowControlError> &error);
// The error a number stands for; none for 0 and numbers that name no error.
std::optional<WindowControlError> windowControlErrorFromNumber(int number);

// A request's value, or why there is none.
template<typename T>
class [[nodiscard]] WindowResult final {
public:
    WindowResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    WindowResult(WindowControlError error) : m_state(std::in_place_index<1>, error) {}

    bool ok() const { return m_state.index() == 0; }
    const T &value() const { return std::get<0>(m_state); }
    T &value() { return std::get<0>(m_state); }
    // The error; none on success.
    std::optional<WindowControlError> error() const
    {
        if (ok())
            return std::nullopt;
        return std::get<1>(m_state);
    }
    // The value, or none on any error.
    std::optional<T> valueOr() const { return ok() ? std::optional<T>(value()) : std::nullopt; }

private:
    std::variant<T, WindowControlError> m_state;
};

// A request that answers no value: success, or why it failed.
template<>
class [[nodiscard]] WindowResult<void> final {
public:
    WindowResult() = default;
    WindowResult(WindowControlError error) : m_error(error) {}

    bool ok() const { return !m_error; }
    std::optional<WindowControlError> error() const { return m_error; }

private:
    std::optional<WindowControlError> m_error;
};

// A handle to an application or to one of its windows. A plain value; two handles are equal when
// they name the same thing. `pid` is the owner seen when the handle was made. On X11 an application
// is a process (pid plus start time) and a window a managed top-level X window of that process
// (its XRes owner).
struct WindowHandle {
    enum class Kind : std::uint8_t { none, application, window };

    Kind kind = Kind::none;
    std::int32_t pid = 0;
    std::uint64_t window = 0; // backend window id (the X window); 0 for an application

    bool isValid() const { return kind != Kind::none; }
    friend bool operator==(const WindowHandle &, const WindowHandle &) = default;
};

// What a window is for, from _NET_WM_WINDOW_TYPE.
enum class WindowRole : std::uint8_t {
    standard,  // _NET_WM_WINDOW_TYPE_NORMAL
    dialog,    // a dialog, transient or modal window
    floating,  // utility, toolbar and the like
    other,     // any other window type
    notWindow, // the handle names something that is not a window
};

// The changes a window manager may allow or forbid for a window.
enum class WindowChange : std::uint8_t { move, resize, minimize, fullScreen, maximize, activate };

// Trust is asked of Permissions::accessibilityTrusted(). Every call but application() and
// setMessagingTimeout() answers windowGone for a handle whose window or application is gone.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    // The handle of a running application.
    virtual WindowHandle application(std::int32_t pid) = 0;
    // Gives up on an unresponsive application after `seconds` per call.
    virtual void setMessagingTimeout(const WindowHandle &handle, float seconds) = 0;

    // The application's managed windows, topmost first; docks, desktops, menus and notifications
    // left out. noValue: the process has no window and nothing to reopen; an empty list: it has
    // none but can be asked to reopen one.
    virtual WindowResult<std::vector<WindowHandle>> windows(const WindowHandle &application) = 0;
    // _NET_WM_NAME, else WM_NAME (length-checked: another program's text).
    virtual WindowResult<QString> title(const WindowHandle &window) = 0;
    // The outer frame's top-left corner (_NET_FRAME_EXTENTS, less _GTK_FRAME_EXTENTS) relative to the
    // primary monitor, and its size.
    virtual WindowResult<Point> position(const WindowHandle &window) = 0;
    virtual WindowResult<Size> size(const WindowHandle &window) = 0;
    virtual WindowResult<WindowRole> role(const WindowHandle &window) = 0;
    // WM_STATE Iconic or _NET_WM_STATE_HIDDEN.
    virtual WindowResult<bool> isMinimized(const WindowHandle &window) = 0;
    // _NET_WM_STATE_FULLSCREEN; unsupported when the window manager lacks it.
    virtual WindowResult<bool> isFullScreen(const WindowHandle &window) = 0;
    // The window is _NET_ACTIVE_WINDOW.
    virtual WindowResult<bool> isActive(const WindowHandle &window) = 0;
    // The process that owns the window (or the application) now.
    virtual WindowResult<std::int32_t> owner(const WindowHandle &handle) = 0;

    // Whether the window manager allows the change (_NET_WM_ALLOWED_ACTIONS, _NET_SUPPORTED).
    virtual WindowResult<bool> allows(const WindowHandle &window, WindowChange change) = 0;

    // _NET_MOVERESIZE_WINDOW, gravity NorthWest, in the coordinates position() reads. Placing,
    // restoring or activating a window on another desktop brings it to the current one first.
    virtual WindowResult<void> move(const WindowHandle &window, Point position) = 0;
    virtual WindowResult<void> resize(const WindowHandle &window, Size size) = 0;
    // WM_CHANGE_STATE (minimize) or _NET_ACTIVE_WINDOW (restore).
    virtual WindowResult<void> setMinimized(const WindowHandle &window, bool minimized) = 0;
    // Leaves full screen (_NET_WM_STATE remove _NET_WM_STATE_FULLSCREEN).
    virtual WindowResult<void> leaveFullScreen(const WindowHandle &window) = 0;
    // Adds _NET_WM_STATE_MAXIMIZED_VERT and _HORZ; never toggles back. noValue when the window
    // manager does not offer it for the window.
    virtual WindowResult<void> maximize(const WindowHandle &window) = 0;
    // _NET_RESTACK_WINDOW, Above.
    virtual WindowResult<void> raise(const WindowHandle &window) = 0;
    // _NET_ACTIVE_WINDOW.
    virtual WindowResult<void> activate(const WindowHandle &window) = 0;
};

} // namespace vantrel
