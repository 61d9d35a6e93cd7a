// The settings a running desktop shares with every toolkit over XSETTINGS: its icon theme's name.
#include "platform/x11/XSettings.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbProperties.h"

#include <optional>
#include <string>

namespace vantrel::x11 {

namespace {

// Settings managers publish a few kilobytes; more is not read.
constexpr std::uint32_t maxSettingsLongs = 16 * 1024;

// Reads integers and text out of another program's property bytes in the byte order that program
// declared. Only has() checks bounds; card() and text() trust the caller to have asked it first.
class Bytes final {
public:
    Bytes(std::span<const std::uint8_t> data, bool bigEndian) : m_data(data), m_bigEndian(bigEndian) {}

    // Compares count with what is left instead of adding it to offset, so a huge count cannot wrap
    // around. The first test keeps the subtraction from going below zero: of 20 bytes, offset 16
    // leaves room for 4 but not 8.
    bool has(std::size_t offset, std::size_t count) const
    {
        return offset <= m_data.size() && count <= m_data.size() - offset;
    }
    // Takes the most significant byte first, whichever end it is stored at: little-endian 05 00 is
    // read at index 1, then 0, giving 5.
    std::uint32_t card(std::size_t offset, int size) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint32_t byte = m_data[offset + std::size_t(m_bigEndian ? i : size - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }
    // The view points into the property's bytes and must not outlive them.
    std::string_view text(std::size_t offset, std::size_t length) const
    {
        return {reinterpret_cast<const char *>(m_data.data() + offset), length};
    }

private:
    std::span<const std::uint8_t> m_data;
    bool m_bigEndian;
};

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8.
std::size_t padded(std::size_t length)
{
    return (length + 3) & ~std::size_t(3);
}

xcb_atom_t atomReply(Reply<&xcb_intern_atom_reply> &reply)
{
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

// Walks the settings in order, since each one's position depends on the sizes before it, and stops
// at the first string setting with the wanted name. A setting of that name but another type is
// skipped.
QString XSettings::string(std::span<const std::uint8_t> data, std::string_view name)
{
    // Byte order, 3 bytes unused, serial, number of settings; each setting: type, 1 byte unused,
    // name length (16 bits), name padded to 4 bytes, serial, then its value.
    if (data.size() < 12 || data[0] > 1)
        return {};
    const Bytes bytes(data, data[0] == 1);
    // The sender's count is not relied on: one that is too large ends at the bounds check for the
    // next setting.
    const std::uint32_t count = bytes.card(8, 4);
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!bytes.has(at, 4))
            return {};
        const std::uint8_t type = data[at];
        const std::size_t nameLength = bytes.card(at + 2, 2);
        at += 4;
        if (!bytes.has(at, padded(nameLength) + 4))
            return {};
        const bool wanted = bytes.text(at, nameLength) == name;
        at += padded(nameLength) + 4;
        switch (type) {
        case 0: // integer
            // Skipped unchecked, because the next pass tests the new offset before reading there.
            at += 4;
            break;
        case 1: { // string
            if (!bytes.has(at, 4))
                return {};
            const std::size_t length = bytes.card(at, 4);
            at += 4;
            if (!bytes.has(at, padded(length)))
                return {};
            if (wanted) {
                const std::string_view value = bytes.text(at, length);
                // Copies the text, so the result outlives the property reply.
                return QString::fromUtf8(value.data(), qsizetype(value.size()));
            }
            at += padded(length);
            break;
        }
        case 2: // colour
            at += 8;
            break;
        default:
            // The size of an unknown type's value is unknown, so the next setting cannot be found.
            return {};
        }
    }
    return {};
}

QString XSettings::iconThemeName(XcbConnection &connection)
{
    xcb_connection_t *c = connection.get();
    int screenNumber = 0;
    // Counts up to the screen whose root window is the connection's; its index names the
    // selection, such as _XSETTINGS_S0 for the first.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++screenNumber)
        if (it.data->root == connection.root())
            break;
    const std::string selection = "_XSETTINGS_S" + std::to_string(screenNumber);
    const char *const property = "_XSETTINGS_SETTINGS";
    // Atoms only: a name nobody interned means no settings manager ever ran.
    Reply<&xcb_intern_atom_reply> selectionAtom(
        c, xcb_intern_atom(c, 1, std::uint16_t(selection.size()), selection.c_str()));
    Reply<&xcb_intern_atom_reply> propertyAtom(
        c, xcb_intern_atom(c, 1, std::uint16_t(std::char_traits<char>::length(property)), property));
    // Both atom requests go out before either reply is read, so they count as one round trip.
    connection.countRoundTrip();
    const xcb_atom_t settings = atomReply(propertyAtom);
    if (atomReply(selectionAtom) == XCB_ATOM_NONE || settings == XCB_ATOM_NONE)
        return {};
    Reply<&xcb_get_selection_owner_reply> owner(c, xcb_get_selection_owner(c, atomReply(selectionAtom)));
    connection.countRoundTrip();
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {};
    // The settings atom is passed twice because it is both the property's name and its type. Bytes
    // left over beyond the limit reject the whole property instead of parsing a cut one.
    PropertyReply reply = requestProperty(c, owner->owner, settings, settings, maxSettingsLongs);
    connection.countRoundTrip();
    // The owner may have gone in between: then there is no reply, and no settings.
    if (!reply || reply->format != 8 || reply->type != settings || reply->bytes_after != 0)
        return {};
    const auto *data = static_cast<const std::uint8_t *>(xcb_get_property_value(reply.get()));
    return string({data, std::size_t(xcb_get_property_value_length(reply.get()))}, "Net/IconThemeName");
}

} // namespace vantrel::x11
