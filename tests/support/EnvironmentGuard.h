// Puts environment variables back as they were when a test that changes them ends.
#pragma once

#include <QByteArray>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel::test {

// Records each named variable on construction and restores it on destruction. An unset variable is
// stored as nullopt, not as an empty value, so it is removed again, while one set to an empty
// string gets that back.
class EnvironmentGuard final {
public:
    explicit EnvironmentGuard(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    ~EnvironmentGuard()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    // Keeps the name pointers without copying the text, so the names must outlive the guard, as
    // string literals do.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

} // namespace vantrel::test
