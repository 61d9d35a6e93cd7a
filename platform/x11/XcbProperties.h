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

// Sends a GetProperty for at most maxLongs 32-bit units from offsetLongs on; read the reply later.
PropertyReply requestProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              std::uint32_t maxLongs, std::uint32_t offsetLongs = 0);

// 32-bit values of the given type; none when the property is absent, of another type or format,
// or holds fewer than minCount values. A property longer than asked for gives its first values
// (some window managers publish more than the one value a hint defines).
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
// when one is large enough). Entries too large to read or without pixels are skipped; an entry
// that claims more data than the property holds ends the list.
struct IconPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb;
};
std::optional<IconPixels> readIcon(std::span<const std::uint32_t> data, std::uint32_t preferred);

// Most of _NET_WM_ICON read at once, in 32-bit units: four 256x256 images with their headers.
inline constexpr std::uint32_t maxIconLongs = 256 * 256 * 4 + 8;
// Largest icon edge taken, in pixels.
inline constexpr std::uint32_t maxIconSide = 1024;

// Reading _NET_WM_ICON in pieces: each piece is one GetProperty of at most maxIconLongs units.
// An entry too large to take is skipped by reading on after it, so a usable smaller entry that
// follows is still found.
class IconReader final {
public:
    explicit IconReader(std::uint32_t preferred) : m_preferred(preferred) {}
    // Takes the piece read at next(). False when nothing more is to be read.
    bool take(const xcb_get_property_reply_t *reply);
    // Where the next piece starts, in 32-bit units.
    std::uint32_t next() const { return m_next; }
    std::optional<IconPixels> result() const { return m_best; }
    // Scans the entries in `data`, which starts at next() of a property `total` units long.
    // True when a later piece is to be read from next().
    bool scan(std::span<const std::uint32_t> data, std::uint64_t total);

private:
    std::uint32_t m_preferred;
    std::uint32_t m_next = 0;
    std::optional<IconPixels> m_best;
};

} // namespace vantrel::x11
