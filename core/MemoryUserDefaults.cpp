// User defaults held in memory: the store the tests hand to the preference stores.
#include "core/MemoryUserDefaults.h"

namespace vantrel {

std::optional<UserDefaultsValue> MemoryUserDefaults::readValue(const QString &key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void MemoryUserDefaults::writeValue(const QString &key, const UserDefaultsValue &value)
{
    m_values.insert_or_assign(key, value);
}

void MemoryUserDefaults::removeValue(const QString &key)
{
    m_values.erase(key);
}

} // namespace vantrel
