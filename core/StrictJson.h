// Strict reading and complete writing of the small JSON documents the preference stores keep.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

namespace vantrel::StrictJson {

// Thrown by the readers below when the document does not have the expected shape;
// decode() turns it into "unreadable".
struct Unreadable final : std::exception {
    const char *what() const noexcept override { return "unreadable document"; }
};

// A preference document is a few kilobytes; anything this large was not written by us.
inline constexpr qsizetype maxDocumentBytes = 1 << 20;

// One JSON object from UTF-8 bytes, read by `read`; nothing when the bytes are not one
// well-formed object within the size limit, when any name or string in it holds an escaped
// unpaired surrogate (valid JSON syntax, but no text), or when `read` throws Unreadable.
template<typename Read>
auto decode(const QByteArray &data, Read read) -> std::optional<std::invoke_result_t<Read, const QJsonObject &>>;

// Compact UTF-8 bytes of the object, or nothing when a number in it is not finite
// (JSON has no form for it, and a null in its place would make the document unreadable).
std::optional<QByteArray> encode(const QJsonObject &object);

// Required members; a missing member or one of another JSON type throws Unreadable.
QJsonObject requireObject(const QJsonObject &object, QLatin1StringView key);
double requireNumber(const QJsonObject &object, QLatin1StringView key);
// An integral number from 0 to 2^32 - 1; never rounded, wrapped or clamped into range.
quint32 requireUInt32(const QJsonObject &object, QLatin1StringView key);
// An optional string member: absent or null gives nothing, any other non-string throws.
std::optional<QString> optionalString(const QJsonObject &object, QLatin1StringView key);

namespace detail {
std::optional<QJsonObject> parseObject(const QByteArray &data);
}

template<typename Read>
auto decode(const QByteArray &data, Read read) -> std::optional<std::invoke_result_t<Read, const QJsonObject &>>
{
    const std::optional<QJsonObject> object = detail::parseObject(data);
    if (!object)
        return std::nullopt;
    try {
        return read(*object);
    } catch (const Unreadable &) {
        return std::nullopt;
    }
}

} // namespace vantrel::StrictJson
