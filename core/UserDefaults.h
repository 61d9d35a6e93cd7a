// The key-value store that keeps the preferences: data, text and lists of text under string keys.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace vantrel {

// One stored value; its kind is kept, so a list of one string never reads back as a string.
using UserDefaultsValue = std::variant<QByteArray, QString, QStringList>;

// Readers give nothing when the key is absent or holds a value of another kind. Every write is
// durable when it returns. Text is Unicode: an unpaired surrogate, which no real text carries,
// is stored as U+FFFD by every implementation, so all of them read back the same value.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    std::optional<UserDefaultsValue> value(const QString &key) const { return readValue(key); }

    void setData(const QString &key, const QByteArray &value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void setValue(const QString &key, const UserDefaultsValue &value);

    void remove(const QString &key) { removeValue(key); }

protected:
    UserDefaults() = default;
    UserDefaults(const UserDefaults &) = default;
    UserDefaults &operator=(const UserDefaults &) = default;

private:
    virtual std::optional<UserDefaultsValue> readValue(const QString &key) const = 0;
    // Text in the value is already well formed.
    virtual void writeValue(const QString &key, const UserDefaultsValue &value) = 0;
    virtual void removeValue(const QString &key) = 0;
};

} // namespace vantrel
