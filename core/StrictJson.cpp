// Strict reading and complete writing of the small JSON documents the preference stores keep.
#include "StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace vantrel::StrictJson {

namespace {

bool allFinite(const QJsonValue &value);

bool allFinite(const QJsonObject &object)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allFinite(it.value()))
            return false;
    return true;
}

bool allFinite(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Object:
        return allFinite(value.toObject());
    case QJsonValue::Array:
        for (const QJsonValue &item : value.toArray())
            if (!allFinite(item))
                return false;
        return true;
    default:
        return true;
    }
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
    return document.object();
}

} // namespace detail

std::optional<QByteArray> encode(const QJsonObject &object)
{
    if (!allFinite(object))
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
    return requireText(value.toString());
}

QString requireText(const QString &text)
{
    if (!text.isValidUtf16())
        throw Unreadable{};
    return text;
}

} // namespace vantrel::StrictJson
