// RAII for xcb: replies read on first use (or discarded unread), errors, server and key grabs.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace vantrel::x11 {

struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};

using ErrorPtr = std::unique_ptr<xcb_generic_error_t, FreeDeleter>;
template<typename T>
using MallocPtr = std::unique_ptr<T, FreeDeleter>;

namespace detail {
template<typename F>
struct FetchTraits;
template<typename R, typename C>
struct FetchTraits<R *(*)(xcb_connection_t *, C, xcb_generic_error_t **)> {
    using Reply = R;
    using Cookie = C;
};
} // namespace detail

// One request in flight: the request is sent by whoever makes the cookie, the reply is read on
// first access and freed in the destructor; a reply never read is discarded without blocking.
// Make every request of a batch first, then read the replies: one round trip for the batch.
template<auto Fetch>
class Reply final {
public:
    using Traits = detail::FetchTraits<decltype(Fetch)>;
    using ReplyType = typename Traits::Reply;
    using CookieType = typename Traits::Cookie;

    Reply() = default;
    Reply(xcb_connection_t *connection, CookieType cookie) : m_connection(connection), m_cookie(cookie) {}
    Reply(Reply &&other) noexcept
        : m_connection(std::exchange(other.m_connection, nullptr)),
          m_cookie(other.m_cookie),
          m_fetched(other.m_fetched),
          m_reply(std::move(other.m_reply)),
          m_error(std::move(other.m_error))
    {
    }
    Reply &operator=(Reply &&other) noexcept
    {
        if (this != &other) {
            discard();
            m_connection = std::exchange(other.m_connection, nullptr);
            m_cookie = other.m_cookie;
            m_fetched = other.m_fetched;
            m_reply = std::move(other.m_reply);
            m_error = std::move(other.m_error);
        }
        return *this;
    }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    ~Reply() { discard(); }

    // The reply, or null when the request failed (see error()).
    const ReplyType *get()
    {
        fetch();
        return m_reply.get();
    }
    const ReplyType *operator->() { return get(); }
    explicit operator bool() { return get() != nullptr; }
    // The X error the request produced, or null.
    const xcb_generic_error_t *error()
    {
        fetch();
        return m_error.get();
    }
    int errorCode()
    {
        fetch();
        return m_error ? m_error->error_code : 0;
    }
    // Hands the reply over (read first when it was not); the caller frees it with std::free.
    ReplyType *release()
    {
        fetch();
        return m_reply.release();
    }

private:
    void fetch()
    {
        if (m_fetched || !m_connection)
            return;
        m_fetched = true;
        xcb_generic_error_t *error = nullptr;
        m_reply.reset(Fetch(m_connection, m_cookie, &error));
        m_error.reset(error);
    }
    void discard() noexcept
    {
        if (m_connection && !m_fetched)
            xcb_discard_reply(m_connection, m_cookie.sequence);
        m_connection = nullptr;
    }

    xcb_connection_t *m_connection = nullptr;
    CookieType m_cookie{};
    bool m_fetched = false;
    MallocPtr<ReplyType> m_reply;
    ErrorPtr m_error;
};

// A request without reply sent checked: the error is read on first access, or discarded.
class VoidCheck final {
public:
    VoidCheck() = default;
    VoidCheck(xcb_connection_t *connection, xcb_void_cookie_t cookie) : m_connection(connection), m_cookie(cookie) {}
    VoidCheck(VoidCheck &&other) noexcept
        : m_connection(std::exchange(other.m_connection, nullptr)), m_cookie(other.m_cookie)
    {
    }
    VoidCheck &operator=(VoidCheck &&other) noexcept
    {
        if (this != &other) {
            discard();
            m_connection = std::exchange(other.m_connection, nullptr);
            m_cookie = other.m_cookie;
        }
        return *this;
    }
    VoidCheck(const VoidCheck &) = delete;
    VoidCheck &operator=(const VoidCheck &) = delete;
    ~VoidCheck() { discard(); }

    // 0 when the request succeeded, else the X error code. Blocks for one round trip.
    int errorCode()
    {
        if (!m_connection)
            return m_code;
        ErrorPtr error(xcb_request_check(std::exchange(m_connection, nullptr), m_cookie));
        m_code = error ? error->error_code : 0;
        return m_code;
    }

private:
    void discard() noexcept
    {
        if (m_connection)
            xcb_discard_reply(m_connection, m_cookie.sequence);
        m_connection = nullptr;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_void_cookie_t m_cookie{};
    int m_code = 0;
};

// Holds the server grabbed for its lifetime: no other client's request runs meanwhile.
class ServerGrab final {
public:
    explicit ServerGrab(xcb_connection_t *connection) : m_connection(connection) { xcb_grab_server(connection); }
    ServerGrab(const ServerGrab &) = delete;
    ServerGrab &operator=(const ServerGrab &) = delete;
    ~ServerGrab() { release(); }

    // Ends the grab now; the sequence number of the request that ended it.
    unsigned int release()
    {
        if (m_connection) {
            m_ended = xcb_ungrab_server(m_connection).sequence;
            xcb_flush(m_connection);
            m_connection = nullptr;
        }
        return m_ended;
    }

private:
    xcb_connection_t *m_connection;
    unsigned int m_ended = 0;
};

// A passive key grab on a window, released in the destructor. status() is 0 or the X error
// (BadAccess when another client holds the combination).
class KeyGrab final {
public:
    KeyGrab(xcb_connection_t *connection, xcb_window_t window, xcb_keycode_t key, std::uint16_t modifiers)
        : m_connection(connection), m_window(window), m_key(key), m_modifiers(modifiers)
    {
        VoidCheck check(connection, xcb_grab_key_checked(connection, 1, window, modifiers, key, XCB_GRAB_MODE_ASYNC,
                                                         XCB_GRAB_MODE_ASYNC));
        m_status = check.errorCode();
    }
    KeyGrab(const KeyGrab &) = delete;
    KeyGrab &operator=(const KeyGrab &) = delete;
    ~KeyGrab()
    {
        if (m_status == 0) {
            xcb_ungrab_key(m_connection, m_key, m_window, m_modifiers);
            xcb_flush(m_connection);
        }
    }
    int status() const { return m_status; }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
    xcb_keycode_t m_key;
    std::uint16_t m_modifiers;
    int m_status = 0;
};

} // namespace vantrel::x11
