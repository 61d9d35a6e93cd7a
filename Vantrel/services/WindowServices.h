// The window-control components on one platform, wired to each other once.
#pragma once

#include "platform/Platform.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowMove.h"
#include "Vantrel/services/WindowRestore.h"
#include "Vantrel/services/WindowReturnService.h"

namespace vantrel {

// The accessibility adapter, the restore built on it, the return service that restores through it,
// and the move that hands its windows to that return service. The platform's facilities outlive
// it; it outlives every move, restore and return it started. Main thread only.
struct WindowServices final {
    explicit WindowServices(Platform platform);
    WindowServices(const WindowServices &) = delete;
    WindowServices &operator=(const WindowServices &) = delete;

    AccessibilityService accessibility;
    WindowRestore restore;
    WindowReturnService returns;
    WindowMove move;
};

} // namespace vantrel
