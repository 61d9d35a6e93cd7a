// The numbers window-control errors show in user texts and traces.
#include "platform/WindowControl.h"

#include <array>
#include <utility>

namespace vantrel {

namespace {

// Translates window-control errors to fixed numbers and back by scanning one table in either
// direction. Numbers must stay unique, because the reverse lookup returns the first match.
constexpr std::array<std::pair<WindowControlError, int>, 9> numbers{{
    {WindowControlError::failed, -25200},
    {WindowControlError::invalidArgument, -25201},
    {WindowControlError::windowGone, -25202},
    {WindowControlError::refused, -25204},
    {WindowControlError::unsupported, -25205},
    {WindowControlError::noAction, -25206},
    {WindowControlError::notImplemented, -25208},
    {WindowControlError::notPermitted, -25211},
    {WindowControlError::noValue, -25212},
}};

} // namespace

int windowControlErrorNumber(WindowControlError error)
{
    for (const auto &[known, number] : numbers)
        if (known == error)
            return number;
    // A value outside the table gets the number of the first entry, so failed (-25200) has to stay
    // first.
    return numbers.front().second;
}

int windowControlErrorNumber(const std::optional<WindowControlError> &error)
{
    // Success becomes 0, which no table entry uses, so converting 0 back gives none.
    return error ? windowControlErrorNumber(*error) : 0;
}

std::optional<WindowControlError> windowControlErrorFromNumber(int number)
{
    for (const auto &[error, known] : numbers)
        if (known == number)
            return error;
    return std::nullopt;
}

} // namespace vantrel
