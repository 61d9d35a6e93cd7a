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
