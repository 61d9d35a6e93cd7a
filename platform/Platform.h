// The facilities the services call in place of system APIs, bundled for injection.
#pragma once

#include "Accessibility.h"
#include "BundleInfo.h"
#include "Displays.h"
#include "HotKeys.h"
#include "Permissions.h"
#include "Pointer.h"
#include "ScreenCapture.h"
#include "Workspace.h"
#include "runtime/Executor.h"

namespace vantrel {

// Non-owning; the real backend or the simulated desktop owns the objects.
struct Platform {
    AccessibilityApi &accessibility;
    Displays &displays;
    Workspace &workspace;
    Pointer &pointer;
    ScreenCapture &capture;
    HotKeys &hotKeys;
    Permissions &permissions;
    Executor &executor;
    BundleInfo bundle;
};

} // namespace vantrel
