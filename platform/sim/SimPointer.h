// The simulated pointer: warps onto a display and remembers where it went.
#pragma once

#include "platform/Pointer.h"

#include <vector>

namespace vantrel::sim {

class SimDisplays;

class SimPointer final : public Pointer {
public:
    // The error code of a warp onto a display that is missing or not active.
    static constexpr int illegalArgument = 1001;

    explicit SimPointer(SimDisplays &displays) : m_displays(displays) {}

    // Accessibility coordinates; none until the first warp unless set.
    std::optional<Point> location;
    // Every warp fails with this code when non-zero.
    int failureCode = 0;

    struct Warp {
        std::uint32_t displayID;
        Point local;
    };
    const std::vector<Warp> &warps() const { return m_warps; }

    int moveToPoint(std::uint32_t displayID, Point local) override;
    std::optional<Point> position() override { return location; }

private:
    SimDisplays &m_displays;
    std::vector<Warp> m_warps;
};

} // namespace vantrel::sim
