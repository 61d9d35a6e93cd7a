// The connected displays in system order, their identity, geometry and change notices.
#pragma once

#include "core/Geometry.h"
#include "core/Subscription.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

// A snapshot of one display. Frames are in screen coordinates: origin at the bottom-left of the
// primary (first) display, y growing upward. The work area excludes panels and docks.
struct Screen {
    std::uint32_t displayID = 0; // 0 when the system gave no number
    QString localizedName;
    Rect frame;
    Rect visibleFrame;

    friend bool operator==(const Screen &, const Screen &) = default;
};

class Displays {
public:
    virtual ~Displays() = default;

    // All displays, the primary first; empty when none is connected.
    virtual std::vector<Screen> screens() = 0;
    // The display's stable UUID, when the system can name one.
    virtual std::optional<QUuid> displayUUID(std::uint32_t displayID) = 0;
    // Whether the display is connected and in use.
    virtual bool isActive(std::uint32_t displayID) = 0;
    // Called on the main loop after the arrangement, a size or a work area changed.
    virtual Subscription subscribeChanges(std::function<void()> onChange) = 0;
};

} // namespace vantrel
