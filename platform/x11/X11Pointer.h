// The pointer on X11: warps onto a monitor and reads the position back.
#pragma once

#include "platform/Pointer.h"

namespace vantrel::x11 {

class X11WindowControl;
class X11Displays;

class X11Pointer final : public Pointer {
public:
    // Returned when the display is not connected (the number the original system uses for a bad argument).
    static constexpr int noSuchDisplay = 1001;
    // Returned when the pointer is not where it was sent (the original system's generic failure).
    static constexpr int warpFailed = 1000;

    X11Pointer(X11WindowControl &control, X11Displays &displays);

    int moveToPoint(std::uint32_t displayID, Point local) override;
    std::optional<Point> position() override;

private:
    X11WindowControl &m_control;
    X11Displays &m_displays;
};

} // namespace vantrel::x11
