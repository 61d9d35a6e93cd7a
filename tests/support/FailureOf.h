// Runs a call and reports which typed core failure it threw, for table-driven tests.
#pragma once

#include "core/TypedFailure.h"

#include <functional>
#include <optional>

namespace vantrel::test {

// The failure case thrown by fn, or none when it returned. Any other exception passes through.
template<typename Enum>
std::optional<Enum> failureOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const TypedFailure<Enum> &e) {
        return e.failure();
    }
    return std::nullopt;
}

} // namespace vantrel::test
