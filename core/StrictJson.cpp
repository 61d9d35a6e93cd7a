// Strict reading and complete writing of the small JSON documents the preference stores keep.
#include "core/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace vantrel::StrictJson {

namespace {

// Whether every name and value in the tree passes the test. The parser bounds the depth.
template<typename Test>
bool everywhere(const QJsonValue &value, const Test &test)
{
    if (!test(value))
        return false;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!test(QJsonValue(it.key())) || !everywhere(it.value(), test))
                return false;
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            if (!everywhere(item, test))
                return false;
    }
    return true;
}

bool wellFormedText(const QJsonValue &value)
{
    return !value.isString() || value.toString().isValidUtf16();
}

bool finiteNumber(const QJsonValue &value)
{
    return !value.isDouble() || std::isfinite(value.toDouble());
}

} // namespace

namespace detail {

std::optional<QJsonObject> parseObject(const QByteArray &data)
{
    if (data.size() > maxDocumentBytes)
        return std::nullopt;
    // Qt's parser rejects malformed UTF-8, trailing garbage, non-finite numbers and deep nesting.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonObject object = document.object();
    if (!everywhere(object, wellFormedText))
        return std::nullopt;
    return object;
}

} // namespace detail

std::optional<QByteArray> encode(const QJsonObject &object)
{
    if (!everywhere(object, finiteNumber))
        return std::nullopt;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject requireObject(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        throw Unreadable{};
    return value.toObject();
}

double requireNumber(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        throw Unreadable{};
    return value.toDouble();
}

quint32 requireUInt32(const QJsonObject &object, QLatin1StringView key)
{
    const double number = requireNumber(object, key);
    // Every integer of this range is exact in a double, so the checks see the written value.
    if (!(number >= 0 && number <= 4294967295.0) || std::trunc(number) != number)
        throw Unreadable{};
    return static_cast<quint32>(number);
}

std::optional<QString> optionalString(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw Unreadable{};
    return value.toString();
}

} // namespace vantrel::StrictJson
