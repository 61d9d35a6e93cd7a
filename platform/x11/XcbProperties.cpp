// Typed readers of window properties: type, format and length are checked, text is bounded.
#include "platform/x11/XcbProperties.h"

#include <cstring>
#include <limits>

namespace vantrel::x11 {

PropertyReply requestProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                              std::uint32_t maxLongs)
{
    return {connection, xcb_get_property(connection, 0, window, property, type, 0, maxLongs)};
}

std::optional<std::vector<std::uint32_t>> readCardinals(const xcb_get_property_reply_t *reply, xcb_atom_t type,
                                                        std::size_t minCount)
{
    if (!reply || reply->type != type || reply->format != 32 || reply->bytes_after != 0)
        return std::nullopt;
    const int bytes = xcb_get_property_value_length(reply);
    if (bytes < 0 || bytes % 4 != 0)
        return std::nullopt;
    const std::size_t count = std::size_t(bytes) / 4;
    if (count < minCount)
        return std::nullopt;
    std::vector<std::uint32_t> values(count);
    if (count)
        std::memcpy(values.data(), xcb_get_property_value(reply), count * 4);
    return values;
}

std::optional<std::uint32_t> readCardinal(const xcb_get_property_reply_t *reply, xcb_atom_t type)
{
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
    length = std::min<int>(length, int(maxTextBytes));
    const char *data = static_cast<const char *>(xcb_get_property_value(reply));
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
    const char *firstEnd = static_cast<const char *>(std::memchr(data, '\0', std::size_t(length)));
    WmClass result;
    if (!firstEnd) {
        result.instance = QString::fromLatin1(data, length);
        return result;
    }
    result.instance = QString::fromLatin1(data, int(firstEnd - data));
    const char *second = firstEnd + 1;
    if (second < end) {
        const char *secondEnd = static_cast<const char *>(std::memchr(second, '\0', std::size_t(end - second)));
        result.className = QString::fromLatin1(second, int((secondEnd ? secondEnd : end) - second));
    }
    return result;
}

std::optional<IconPixels> readIcon(std::span<const std::uint32_t> data, std::uint32_t preferred)
{
    std::optional<std::size_t> best;
    std::uint32_t bestWidth = 0;
    std::size_t offset = 0;
    while (data.size() - offset >= 2) {
        const std::uint64_t width = data[offset];
        const std::uint64_t height = data[offset + 1];
        // Sizes come from another client: bound them before multiplying.
        if (width == 0 || height == 0 || width > 4096 || height > 4096)
            break;
        const std::uint64_t pixels = width * height;
        if (pixels > data.size() - offset - 2)
            break;
        const bool better =
            !best || (bestWidth < preferred ? width > bestWidth : (width >= preferred && width < bestWidth));
        if (better) {
            best = offset;
            bestWidth = std::uint32_t(width);
        }
        offset += 2 + std::size_t(pixels);
    }
    if (!best)
        return std::nullopt;
    IconPixels icon;
    icon.width = data[*best];
    icon.height = data[*best + 1];
    const auto pixels = data.subspan(*best + 2, std::size_t(icon.width) * icon.height);
    icon.argb.assign(pixels.begin(), pixels.end());
    return icon;
}

std::optional<IconPixels> readIcon(const xcb_get_property_reply_t *reply, std::uint32_t preferred)
{
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32)
        return std::nullopt;
    const int bytes = xcb_get_property_value_length(reply);
    if (bytes <= 0 || bytes % 4 != 0)
        return std::nullopt;
    // A cut-off property (bytes_after) still holds whole leading entries: readIcon checks each.
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    return readIcon(std::span<const std::uint32_t>(values, std::size_t(bytes) / 4), preferred);
}

} // namespace vantrel::x11
