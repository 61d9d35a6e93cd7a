// Reading and driving other applications' windows: elements, attributes, actions and error codes.
#pragma once

#include "core/Geometry.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace vantrel {

// The window-control vocabulary the services speak ("AX" for accessibility): elements, attributes,
// actions and error numbers kept from the platform the program was first written for. What each
// means on X11, where every request goes to the window manager (platform/x11):
//
//   element            an application: a process (pid plus start time); a window: a managed
//                      top-level X window of that process (XRes owner); a button: a window's
//                      maximize or full-screen request, offered only when the window manager
//                      allows it
//   AXWindows          the process's managed windows, topmost first; docks, desktops, menus and
//                      notifications left out
//   AXTitle            _NET_WM_NAME, else WM_NAME (length-checked: another program's text)
//   AXPosition/AXSize  the outer frame (_NET_FRAME_EXTENTS, less _GTK_FRAME_EXTENTS) relative to
//                      the primary monitor; written with _NET_MOVERESIZE_WINDOW, gravity NorthWest
//   AXMinimized        WM_STATE Iconic or _NET_WM_STATE_HIDDEN; written with WM_CHANGE_STATE
//                      (minimize) or _NET_ACTIVE_WINDOW (restore)
//   AXFullScreen       _NET_WM_STATE_FULLSCREEN, written through _NET_WM_STATE
//   AXMain             the window is _NET_ACTIVE_WINDOW; writing true activates it
//   AXRole/AXSubrole   "AXWindow" with "AXStandardWindow" (_NET_WM_WINDOW_TYPE_NORMAL),
//                      "AXDialog" (a dialog, transient or modal window) or "AXFloatingWindow"
//                      (utility, toolbar and the like)
//   AXZoomButton       AXPress/AXZoomWindow add _NET_WM_STATE_MAXIMIZED_VERT and _HORZ
//   AXFullScreenButton AXPress toggles _NET_WM_STATE_FULLSCREEN
//   AXRaise            _NET_RESTACK_WINDOW, Above
//
//   -25202 invalidUIElement      the window is gone (BadWindow) or now belongs to another process
//   -25212 noValue               no such property, or nothing to list (a process with no window)
//   -25205 attributeUnsupported  the window manager lacks the state (no _NET_WM_STATE_FULLSCREEN
//                                in _NET_SUPPORTED)
//   -25204 cannotComplete        _NET_WM_ALLOWED_ACTIONS forbids it (move, resize, minimize)
//   -25201 illegalArgument       a value of the wrong kind or a size that is not positive
//   -25206 actionUnsupported     the element has no such action
//
// Error codes keep the numbers user texts show ("AX: -25202").
namespace AXError {
inline constexpr int success = 0;
inline constexpr int failure = -25200;
inline constexpr int illegalArgument = -25201;
inline constexpr int invalidUIElement = -25202;
inline constexpr int cannotComplete = -25204;
inline constexpr int attributeUnsupported = -25205;
inline constexpr int actionUnsupported = -25206;
inline constexpr int notImplemented = -25208;
inline constexpr int apiDisabled = -25211;
inline constexpr int noValue = -25212;
} // namespace AXError

// Attribute, action, role and subrole names, sent as they stand.
namespace AX {
inline constexpr QLatin1String windows("AXWindows");
inline constexpr QLatin1String title("AXTitle");
inline constexpr QLatin1String minimized("AXMinimized");
inline constexpr QLatin1String fullScreen("AXFullScreen");
inline constexpr QLatin1String position("AXPosition");
inline constexpr QLatin1String size("AXSize");
inline constexpr QLatin1String role("AXRole");
inline constexpr QLatin1String subrole("AXSubrole");
inline constexpr QLatin1String fullScreenButton("AXFullScreenButton");
inline constexpr QLatin1String zoomButton("AXZoomButton");
inline constexpr QLatin1String main("AXMain");
inline constexpr QLatin1String press("AXPress");
inline constexpr QLatin1String zoomWindow("AXZoomWindow");
inline constexpr QLatin1String raise("AXRaise");
inline constexpr QLatin1String windowRole("AXWindow");
inline constexpr QLatin1String standardWindowSubrole("AXStandardWindow");
inline constexpr QLatin1String dialogSubrole("AXDialog");
inline constexpr QLatin1String floatingWindowSubrole("AXFloatingWindow");
inline constexpr QLatin1String zoomButtonSubrole("AXZoomButton");
inline constexpr QLatin1String fullScreenButtonSubrole("AXFullScreenButton");
inline constexpr QLatin1String buttonRole("AXButton");
} // namespace AX

// A handle to an application, a window or one of a window's buttons. A plain value; two handles
// are equal when they name the same thing. `pid` is the owner seen when the handle was made.
struct AXElement {
    enum class Kind : std::uint8_t { none, application, window, fullScreenButton, zoomButton };

    Kind kind = Kind::none;
    std::int32_t pid = 0;
    std::uint64_t window = 0; // backend window id (the X window); 0 for an application

    bool isValid() const { return kind != Kind::none; }
    friend bool operator==(const AXElement &, const AXElement &) = default;
};

// The values an attribute can hold.
using AXValue = std::variant<std::monostate, bool, QString, Point, Size, AXElement, std::vector<AXElement>>;

// A point or size value; none for coordinates that are not finite (the value cannot be made).
std::optional<AXValue> makePointValue(Point p);
std::optional<AXValue> makeSizeValue(Size s);

// Trust is asked of Permissions::accessibilityTrusted().
class AccessibilityApi {
public:
    virtual ~AccessibilityApi() = default;

    // The element of a running application.
    virtual AXElement applicationElement(std::int32_t pid) = 0;
    // Gives up on an unresponsive application after `seconds` per call.
    virtual void setMessagingTimeout(const AXElement &element, float seconds) = 0;
    // Reads an attribute; returns an AXError code, `value` is set only on success.
    virtual int copyAttribute(const AXElement &element, QLatin1String attribute, AXValue &value) = 0;
    // Writes an attribute; returns an AXError code.
    virtual int setAttribute(const AXElement &element, QLatin1String attribute, const AXValue &value) = 0;
    // Whether an attribute can be written; returns an AXError code, `settable` set on success.
    virtual int isAttributeSettable(const AXElement &element, QLatin1String attribute, bool &settable) = 0;
    // The actions an element offers; returns an AXError code.
    virtual int copyActionNames(const AXElement &element, QStringList &names) = 0;
    // Performs an action; returns an AXError code.
    virtual int performAction(const AXElement &element, QLatin1String action) = 0;
    // The process that owns the element now; invalidUIElement once it is gone or reused.
    virtual int pid(const AXElement &element, std::int32_t &pid) = 0;
};

} // namespace vantrel
