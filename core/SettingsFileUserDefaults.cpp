// User defaults in a settings file: every change is written to disk before the call returns.
#include "core/SettingsFileUserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace vantrel {

namespace {

// Turns a typed value into one byte array whose leading tag records its type, and back. Writing
// encodes, sets and syncs in one call; reading fetches the variant, brings it to bytes and lets
// decode choose the payload parser by tag. A parse that fails along the way ends as an empty
// optional. The tags are part of the stored format: changing one makes existing values unreadable,
// and none may be a prefix of another because decode tests them in turn.
constexpr QByteArrayView dataTag = "data:";
constexpr QByteArrayView stringTag = "string:";
constexpr QByteArrayView listTag = "list:";

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; otherwise the decoder
    // would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Malformed bytes are replaced, not refused, so the error flag has to be read after the
    // conversion to QString.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QStringList> decodeList(QByteArrayView payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList list;
    const QJsonArray array = document.array();
    list.reserve(array.size());
    for (const QJsonValue &item : array) {
        // An escaped unpaired surrogate is valid JSON syntax but no text.
        if (!item.isString() || !item.toString().isValidUtf16())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

// std::visit picks the overload by the type held: the text Tab becomes string:Tab, and a list of
// one string a becomes list:["a"].
struct Encoder {
    QByteArray operator()(const QByteArray &data) const { return dataTag.toByteArray() + data; }
    QByteArray operator()(const QString &text) const { return stringTag.toByteArray() + text.toUtf8(); }
    QByteArray operator()(const QStringList &list) const
    {
        return listTag.toByteArray() + QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
    }
};

} // namespace

SettingsFileUserDefaults::SettingsFileUserDefaults(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

// Defined here because the header only forward declares QSettings, and unique_ptr needs the
// complete type to delete it.
SettingsFileUserDefaults::~SettingsFileUserDefaults() = default;

QString SettingsFileUserDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Vantrel/Vantrel.conf");
}

QString SettingsFileUserDefaults::filePath() const
{
    return m_settings->fileName();
}

QByteArray SettingsFileUserDefaults::encode(const UserDefaultsValue &value)
{
    return std::visit(Encoder{}, value);
}

std::optional<UserDefaultsValue> SettingsFileUserDefaults::decode(const QByteArray &stored)
{
    const QByteArrayView view(stored);
    // The first tag alone decides and the rest is taken verbatim, so data:string:x yields the
    // bytes string:x.
    if (view.startsWith(dataTag))
        return QByteArray(view.sliced(dataTag.size()).toByteArray());
    if (view.startsWith(stringTag)) {
        if (auto text = strictUtf8(view.sliced(stringTag.size())))
            return *text;
        return std::nullopt;
    }
    if (view.startsWith(listTag)) {
        if (auto list = decodeList(view.sliced(listTag.size())))
            return *list;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<UserDefaultsValue> SettingsFileUserDefaults::readValue(const QString &key) const
{
    const QVariant stored = m_settings->value(key);
    // A hand-edited line without quotes and "@ByteArray" comes back as text; accept it the same.
    switch (stored.typeId()) {
    case QMetaType::QByteArray:
        return decode(stored.toByteArray());
    case QMetaType::QString:
        return decode(stored.toString().toUtf8());
    // Covers an absent key, which gives an invalid variant, and an unquoted line with commas,
    // which QSettings returns as a string list.
    default:
        return std::nullopt;
    }
}

void SettingsFileUserDefaults::writeValue(const QString &key, const UserDefaultsValue &value)
{
    m_settings->setValue(key, encode(value));
    // setValue alone changes the copy in memory and leaves the writing for later.
    m_settings->sync();
}

void SettingsFileUserDefaults::removeValue(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
}

} // namespace vantrel
