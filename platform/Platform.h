// The facilities the services and the launcher call in place of system APIs, bundled for injection.
#pragma once

#include "core/runtime/Executor.h"
#include "platform/BundleInfo.h"
#include "platform/Displays.h"
#include "platform/HotKeys.h"
#include "platform/PanelWindows.h"
#include "platform/Permissions.h"
#include "platform/Pointer.h"
#include "platform/ScreenCapture.h"
#include "platform/WindowControl.h"
#include "platform/Workspace.h"

namespace vantrel {

// Non-owning; the real backend or the simulated desktop owns the objects.
struct Platform {
    WindowControl &windowControl;
    Displays &displays;
    Workspace &workspace;
    Pointer &pointer;
    ScreenCapture &capture;
    HotKeys &hotKeys;
    Permissions &permissions;
    PanelWindows &panelWindows; // the launcher's own panels
    Executor &executor;
    BundleInfo bundle;
};

} // namespace vantrel
