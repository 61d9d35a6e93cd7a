// Timing helpers the benchmarks share: wall-clock milliseconds and medians.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vantrel::bench {

using Clock = std::chrono::steady_clock;

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A positive count from the environment variable, else the fallback.
inline int runsFromEnvironment(const char *name, int fallback)
{
    const int asked = qEnvironmentVariableIntValue(name);
    return asked > 0 ? asked : fallback;
}

} // namespace vantrel::bench
