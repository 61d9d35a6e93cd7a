// Cooperative cancellation: a stop request surfaces as a Cancelled exception at the next check.
#pragma once

#include <exception>
#include <stop_token>

namespace vantrel {

// Never handle this as an ordinary error: it ends the work silently.
struct Cancelled final : std::exception {
    const char *what() const noexcept override { return "cancelled"; }
};

inline void checkCancellation(const std::stop_token &token)
{
    if (token.stop_requested())
        throw Cancelled{};
}

inline bool isCancellation(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vantrel
