// Typed readers of window properties: type, format and length are checked, text is bounded.
#include "platform/x11/XcbProperties.h"

#include <cstring>
#include <limits>

namespace vantrel::x11 {

// Sends property requests without waiting and turns their replies into numbers, strings or icons.
// A null reply or an unexpected type or format gives no value, and results are copies that outlive
// the reply. An icon property can need several replies, so IconReader keeps the offset of the next
// piece and the best icon so far. Its caller requests a piece at next(), passes the reply to
// take(), repeats while that returns true, and then reads result().
PropertyReply requestProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              std::uint32_t maxLongs, std::uint32_t offsetLongs)
{
    // The 0 leaves the property in place after the read. xcb takes the offset before the length,
    // the reverse of this function's parameters.
    return {connection, xcb_get_property(connection, 0, window, property, type, offsetLongs, maxLongs)};
}

std::optional<std::vector<std::uint32_t>> readCardinals(const xcb_get_property_reply_t *reply, xcb_atom_t type,
                                                        std::size_t minCount)
{
    // bytes_after is what was left unread: the values read are whole and stand on their own.
    if (!reply || reply->type != type || reply->format != 32)
        return std::nullopt;
    const int bytes = xcb_get_property_value_length(reply);
    if (bytes < 0 || bytes % 4 != 0)
        return std::nullopt;
    const std::size_t count = std::size_t(bytes) / 4;
    // With minCount 0 an existing but empty property gives an empty vector, distinct from no value
    // at all.
    if (count < minCount)
        return std::nullopt;
    std::vector<std::uint32_t> values(count);
    if (count)
        std::memcpy(values.data(), xcb_get_property_value(reply), count * 4);
    return values;
}

std::optional<std::uint32_t> readCardinal(const xcb_get_property_reply_t *reply, xcb_atom_t type)
{
    // Asking for at least one value is what makes front() valid below.
    const auto values = readCardinals(reply, type, 1);
    if (!values)
        return std::nullopt;
    return values->front();
}

std::optional<QString> readText(const xcb_get_property_reply_t *reply, xcb_atom_t utf8Type)
{
    if (!reply || reply->format != 8)
        return std::nullopt;
    const bool utf8 = reply->type == utf8Type;
    if (!utf8 && reply->type != XCB_ATOM_STRING)
        return std::nullopt;
    int length = xcb_get_property_value_length(reply);
    if (length < 0)
        return std::nullopt;
    // The cut counts bytes, so it can split a UTF-8 character, whose remainder is then decoded as
    // invalid.
    length = std::min<int>(length, int(maxTextBytes));
    const char *data = static_cast<const char *>(xcb_get_property_value(reply));
    // Only NULs at the end go: "abc" with two NULs shrinks from 5 bytes to 3. Text of nothing but
    // NULs gives an empty string, not a missing one.
    while (length > 0 && data[length - 1] == '\0')
        --length;
    return utf8 ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
}

std::optional<WmClass> readWmClass(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8 || reply->type != XCB_ATOM_STRING)
        return std::nullopt;
    const int length = std::min<int>(xcb_get_property_value_length(reply), int(maxTextBytes));
    if (length <= 0)
        return std::nullopt;
    const char *data = static_cast<const char *>(xcb_get_property_value(reply));
    const char *end = data + length;
    // The search is bounded by the length because the data need not end in a NUL.
    const char *firstEnd = static_cast<const char *>(std::memchr(data, '\0', std::size_t(length)));
    WmClass result;
    if (!firstEnd) {
        // With no separator the whole text is the instance and the class stays empty.
        result.instance = QString::fromLatin1(data, length);
        return result;
    }
    result.instance = QString::fromLatin1(data, int(firstEnd - data));
    // For "xterm", NUL, "XTerm", NUL (12 bytes) the class starts at 6 and ends at the NUL at 11.
    // When nothing follows the first NUL, second equals end and the class stays empty.
    const char *second = firstEnd + 1;
    if (second < end) {
        const char *secondEnd = static_cast<const char *>(std::memchr(second, '\0', std::size_t(end - second)));
        result.className = QString::fromLatin1(second, int((secondEnd ? secondEnd : end) - second));
    }
    return result;
}

// Each entry is a width, a height and then width times height pixels. Positions in data are
// relative to this piece, while m_next and total count from the start of the property.
bool IconReader::scan(std::span<const std::uint32_t> data, std::uint64_t total)
{
    std::uint64_t at = 0; // within data
    while (data.size() - at >= 2) {
        const std::uint64_t width = data[at];
        const std::uint64_t height = data[at + 1];
        // Sizes come from another client: 64-bit products cannot overflow from 32-bit factors.
        const std::uint64_t end = at + 2 + width * height;
        if (m_next + end > total)
            return false; // claims more than the property holds: nothing after it can be trusted
        // An entry with a zero side has no pixels, so end lies just past its header and the scan
        // goes on from there.
        const bool usable = width > 0 && height > 0 && width <= maxIconSide && height <= maxIconSide;
        if (end > data.size()) {
            // Beyond this piece: read on at the entry when it is wanted, else after it.
            m_next = std::uint32_t(m_next + (usable && end - at <= maxIconLongs ? at : end));
            return true;
        }
        if (usable) {
            const std::uint32_t best = m_best ? m_best->width : 0;
            // Below the preferred width a wider entry wins; from there on, only a narrower one
            // that is still wide enough. With 48 preferred, 32 gives way to 64, 256 is passed over
            // and 48 then replaces 64. Equal widths keep the first.
            const bool better = !m_best || (best < m_preferred ? width > best : (width >= m_preferred && width < best));
            if (better) {
                IconPixels icon;
                icon.width = std::uint32_t(width);
                icon.height = std::uint32_t(height);
                // Stays within the piece because end was checked against its size above.
                const auto pixels = data.subspan(std::size_t(at + 2), std::size_t(width * height));
                icon.argb.assign(pixels.begin(), pixels.end());
                m_best = std::move(icon);
            }
        }
        at = end;
    }
    return false;
}

bool IconReader::take(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32)
        return false;
    const int bytes = xcb_get_property_value_length(reply);
    if (bytes <= 0 || bytes % 4 != 0)
        return false;
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    // Units before this piece, in it and after it: at offset 100, with 400 bytes read and 800
    // left, 100 + 100 + 200 = 400.
    const std::uint64_t total = std::uint64_t(m_next) + std::uint64_t(bytes) / 4 + reply->bytes_after / 4;
    return scan(std::span<const std::uint32_t>(values, std::size_t(bytes) / 4), total);
}

std::optional<IconPixels> readIcon(std::span<const std::uint32_t> data, std::uint32_t preferred)
{
    IconReader reader(preferred);
    // The whole property is at hand: nothing lies beyond it.
    reader.scan(data, data.size());
    return reader.result();
}

} // namespace vantrel::x11
