// The names the simulated windows are scripted and logged with: attributes, actions, elements and error numbers.
#pragma once

#include "core/Geometry.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>
#include <vector>

namespace vantrel {

// Error numbers as scripts give them (the numbers WindowControlError maps to, see
// windowControlErrorNumber()).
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

// An application, a window or one of a window's buttons as the script names it (SimAccessibility).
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

} // namespace vantrel
