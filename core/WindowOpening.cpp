// Waits for the one new window of a reopened application, and decides when the user has turned away.
#include "core/WindowOpening.h"

#include <chrono>

namespace vantrel::WindowOpening {

bool ActivationGate::shouldCancel(std::optional<std::int32_t> frontmostPID, std::int32_t targetPID,
                                  std::int32_t controllingPID)
{
    if (cancelled)
        return true;
    if (!frontmostPID)
        return false;
    if (*frontmostPID == targetPID) {
        targetWasActive = true;
        return false;
    }
    if (*frontmostPID != controllingPID || targetWasActive) {
        cancelled = true;
        return true;
    }
    return false;
}

namespace detail {
double steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace detail

} // namespace vantrel::WindowOpening
