// Load and save of one JSON preference document under a user-defaults key, shared by the stores.
#pragma once

#include "core/UserDefaults.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace vantrel {

// Derived provides `static std::optional<Value> decode(const QByteArray &)` and
// `static std::optional<QByteArray> encode(const Value &)`; Value provides `sanitized()`.
// Never reports an error: no data, data of another kind or an unreadable document loads as
// Value{} as a whole (the stored bytes stay until the next save replaces them); values are
// sanitized on load and save, and an encoding failure writes nothing.
template<typename Derived, typename Value>
class JsonDocumentStore {
public:
    Value load() const
    {
        const std::optional<QByteArray> data = m_defaults->data(m_key);
        if (!data)
            return {};
        const std::optional<Value> decoded = Derived::decode(*data);
        return decoded ? decoded->sanitized() : Value{};
    }

    void save(const Value &value)
    {
        if (const std::optional<QByteArray> data = Derived::encode(value.sanitized()))
            m_defaults->setData(m_key, *data);
    }

protected:
    // The defaults must outlive the store.
    JsonDocumentStore(UserDefaults &defaults, QString key) : m_defaults(&defaults), m_key(std::move(key)) {}

private:
    UserDefaults *m_defaults;
    QString m_key;
};

} // namespace vantrel
