// Typed readers of window properties: type, format and length are checked, text is bounded.
#pragma once

#include "platform/x11/XcbReply.h"

#include <xcb/xcb.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantrel::x11 {

using PropertyReply = Reply<&xcb_get_property_reply>;

// Longest text read from another client's property, in bytes (longer text is cut).
inline constexpr std::uint32_t maxTextBytes = 4096;

// Sends a GetProperty for at most maxLongs 32-bit units; read the reply later.
PropertyReply requestProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              std::uint32_t maxLongs);

// 32-bit values of the given type; none when the property is absent, of another type or format,
// cut off, or holds fewer than minCount values.
std::optional<std::vector<std::uint32_t>> readCardinals(const xcb_get_property_reply_t *reply, xcb_atom_t type,
                                                        std::size_t minCount = 0);
// One 32-bit value of the given type.
std::optional<std::uint32_t> readCardinal(const xcb_get_property_reply_t *reply, xcb_atom_t type);
// Text of format 8 and of one of the given types, decoded as UTF-8 (utf8Type) or Latin-1 (STRING);
// cut at maxTextBytes, invalid bytes replaced. Trailing NULs are dropped.
std::optional<QString> readText(const xcb_get_property_reply_t *reply, xcb_atom_t utf8Type);
// The two NUL-separated strings of WM_CLASS (instance, class).
struct WmClass {
    QString instance;
    QString className;
};
std::optional<WmClass> readWmClass(const xcb_get_property_reply_t *reply);

// An ARGB icon from _NET_WM_ICON: the entry closest to `preferred` pixels wide (not smaller
// when one is large enough). Entries whose size disagrees with the data are rejected.
struct IconPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb;
};
std::optional<IconPixels> readIcon(std::span<const std::uint32_t> data, std::uint32_t preferred);
std::optional<IconPixels> readIcon(const xcb_get_property_reply_t *reply, std::uint32_t preferred);

// Largest icon property read, in 32-bit units: one 256x256 image plus its header.
inline constexpr std::uint32_t maxIconLongs = 256 * 256 * 4 + 2;

} // namespace vantrel::x11
