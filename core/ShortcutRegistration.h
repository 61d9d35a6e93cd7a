// Owns at most one registered hot key: a new one is acquired before the old one is released.
#pragma once

#include "core/ShortcutBinding.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

namespace vantrel {

// The registration itself is injected: `acquire` registers a hot key and `release` removes it.
// Not copyable or movable, so a token can never be released by two owners. Destroying it
// releases nothing; the owner calls unregister() first.
template<typename Token>
class ShortcutRegistration final {
public:
    struct Acquired {
        qint32 status = 0; // 0 on success, else the system's error code
        std::optional<Token> token;
    };
    using Acquire = std::function<Acquired(const ShortcutBinding &)>;
    using Release = std::function<void(Token)>;

    static constexpr qint32 success = 0;
    static constexpr qint32 invalidBinding = -50;
    static constexpr qint32 missingToken = -1; // acquire reported success without a token

    ShortcutRegistration(Acquire acquire, Release release)
        : m_acquire(std::move(acquire)), m_release(std::move(release))
    {
    }
    ShortcutRegistration(const ShortcutRegistration &) = delete;
    ShortcutRegistration &operator=(const ShortcutRegistration &) = delete;

    // The binding in force; kept while suspended.
    const std::optional<ShortcutBinding> &binding() const { return m_binding; }
    // The hot key held now; none when nothing is registered or while suspended.
    const std::optional<Token> &token() const { return m_token; }
    bool isRegistered() const { return m_token.has_value(); }
    bool isSuspended() const { return m_suspended; }

    // A failed change keeps the old hot key, binding and suspension mark.
    qint32 replace(const ShortcutBinding &binding)
    {
        if (!binding.isValid())
            return invalidBinding;
        if (m_token && m_binding == binding)
            return success;
        Acquired acquired = m_acquire(binding);
        if (acquired.status != success)
            return acquired.status;
        if (!acquired.token)
            return missingToken;
        std::optional<Token> old = std::exchange(m_token, std::move(acquired.token));
        m_binding = binding;
        m_suspended = false;
        if (old)
            m_release(std::move(*old));
        return success;
    }

    // Releases the hot key while a new combination is being recorded; the binding is kept.
    void suspend()
    {
        releaseToken();
        m_suspended = true;
    }

    // Acquires the kept binding again after suspend(); does nothing otherwise. After a failure
    // the mark is cleared, so only a later replace() acquires again.
    qint32 resume()
    {
        if (!m_suspended)
            return success;
        m_suspended = false;
        if (!m_binding)
            return success;
        return replace(*m_binding);
    }

    void unregister()
    {
        releaseToken();
        m_binding.reset();
        m_suspended = false;
    }

private:
    void releaseToken()
    {
        // Cleared before the call, so a release that re-enters cannot release the token twice.
        if (std::optional<Token> old = std::exchange(m_token, std::nullopt))
            m_release(std::move(*old));
    }

    Acquire m_acquire;
    Release m_release;
    std::optional<ShortcutBinding> m_binding;
    std::optional<Token> m_token;
    bool m_suspended = false;
};

} // namespace vantrel
