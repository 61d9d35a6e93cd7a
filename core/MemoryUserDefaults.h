// User defaults held in memory: the store the tests hand to the preference stores.
#pragma once

#include "core/UserDefaults.h"

#include <map>

namespace vantrel {

class MemoryUserDefaults final : public UserDefaults {
public:
    MemoryUserDefaults() = default;

    bool contains(const QString &key) const { return m_values.contains(key); }
    std::size_t count() const { return m_values.size(); }

private:
    std::optional<UserDefaultsValue> readValue(const QString &key) const override;
    void writeValue(const QString &key, const UserDefaultsValue &value) override;
    void removeValue(const QString &key) override;

    std::map<QString, UserDefaultsValue> m_values;
};

} // namespace vantrel
