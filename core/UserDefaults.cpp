// The key-value store that keeps the preferences: data, text and lists of text under string keys.
#include "core/UserDefaults.h"

namespace vantrel {

namespace {

// Typed readers and writers over one store of variant values. Each reader takes what readValue
// returns and passes it on only if it holds the kind asked for. Text and lists of text go through
// setValue, which repairs them before writeValue sees them, while setData hands its bytes straight
// over.
template<typename T>
std::optional<T> as(std::optional<UserDefaultsValue> value)
{
    // An absent value and one of another kind both end in nullopt, so a caller cannot tell them
    // apart.
    if (T *typed = value ? std::get_if<T>(&*value) : nullptr)
        return std::move(*typed);
    return std::nullopt;
}

// Every unpaired surrogate replaced by U+FFFD, so any encoding of the text reads back the same.
QString wellFormed(const QString &text)
{
    if (text.isValidUtf16())
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The bounds test comes before the look at the next unit, so a high surrogate ending the
        // text counts as unpaired. D83D D83D DE00 becomes FFFD D83D DE00: the first unit is
        // replaced, the pair is copied whole.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

struct WellFormed {
    UserDefaultsValue operator()(const QByteArray &data) const { return data; }
    UserDefaultsValue operator()(const QString &text) const { return wellFormed(text); }
    UserDefaultsValue operator()(const QStringList &list) const
    {
        QStringList out;
        out.reserve(list.size());
        for (const QString &item : list)
            out.append(wellFormed(item));
        return out;
    }
};

} // namespace

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    return as<QByteArray>(readValue(key));
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    return as<QString>(readValue(key));
}

std::optional<QStringList> UserDefaults::stringList(const QString &key) const
{
    return as<QStringList>(readValue(key));
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    writeValue(key, value);
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    setValue(key, value);
}

void UserDefaults::setStringList(const QString &key, const QStringList &value)
{
    setValue(key, value);
}

void UserDefaults::setValue(const QString &key, const UserDefaultsValue &value)
{
    // Bytes pass through the visitor unchanged; only text is repaired.
    writeValue(key, std::visit(WellFormed{}, value));
}

} // namespace vantrel
