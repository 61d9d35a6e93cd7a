// The simulated desktop: every platform facility, scripted by tests and run on a virtual clock.
//
// Scripting in short:
// - Displays: `displays().add({id, name, frame, visibleFrame, uuid})` with screen coordinates
//   (origin at the first display's bottom-left, y up); remove, setFrame, setActive, setUUID,
//   makePrimary. Every change posts one change notice on the clock's next turn.
// - Applications: `workspace().addApp(pid, name)` returns a SimApp; set its public fields
//   (bundleId, path, appIcon, policy, refusesActivation, unresponsive, windowsReadError,
//   windowsMalformed, reopen and reopenWindowDelay) and call terminate() to make it quit.
// - Windows: `app.addWindow(frame, title)` returns a SimWindow in accessibility coordinates.
//   A poll is one frame read (a position read). Position and size requests apply at once, after
//   k polls (Follow::afterPolls with positionDelayPolls / sizeDelayPolls) or never; sizes can be
//   not settable, rejected, ignored or clamped; full-screen exits and un-minimizing can take k
//   reads of their state, never happen or be refused; readErrors / writeErrors / settableErrors /
//   malformedReads (by SimProperty) and buttonErrors (by SimButton) script single requests with a
//   WindowControlError; vanishAtPoll and onPoll make a window (or, through onPoll, its
//   application) go away mid-operation. Each window logs its requests by name ("write size").
// - Permissions, hot keys, pointer and capture: public fields on permissions(), hotKeys()
//   (heldElsewhere, symbolic, press()), pointer() and capture(); panelWindows() records the
//   launcher panels' hints.
// Nothing sleeps: waits run on `clock()`; run tasks with test::runSync(desktop.clock(), task).
//
// Example:
//   SimDesktop desktop;
//   desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
//   SimApp &editor = desktop.workspace().addApp(501, "Editor");
//   SimWindow &w = editor.addWindow({100, 100, 800, 600}, "Notes");
//   w.positionFollow = SimWindow::Follow::afterPolls;  // the move shows on the 2nd frame read
//   w.positionDelayPolls = 2;
//   w.sizeBehaviour = SimWindow::SizeBehaviour::notSettable;
//   w.readErrors[SimProperty::fullScreen] = WindowControlError::unsupported;
//   AccessibilityService ax(desktop.platform());
//   auto listing = ax.windows(editor);
#pragma once

#include "core/runtime/VirtualClock.h"
#include "platform/Platform.h"
#include "platform/sim/SimApp.h"
#include "platform/sim/SimCapture.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/SimHotKeys.h"
#include "platform/sim/SimPanelWindows.h"
#include "platform/sim/SimPermissions.h"
#include "platform/sim/SimPointer.h"
#include "platform/sim/SimWindow.h"
#include "platform/sim/SimWindowControl.h"
#include "platform/sim/SimWorkspace.h"

#include <cstdint>

namespace vantrel::sim {

class SimDesktop final {
public:
    // This program's own process, listed among the running applications as an accessory.
    static constexpr std::int32_t ownPid = 4242;

    SimDesktop();
    SimDesktop(const SimDesktop &) = delete;
    SimDesktop &operator=(const SimDesktop &) = delete;

    VirtualClock &clock() { return m_clock; }
    SimDisplays &displays() { return m_displays; }
    SimWorkspace &workspace() { return m_workspace; }
    SimPermissions &permissions() { return m_permissions; }
    SimWindowControl &windowControl() { return m_windowControl; }
    SimPointer &pointer() { return m_pointer; }
    SimCapture &capture() { return m_capture; }
    SimHotKeys &hotKeys() { return m_hotKeys; }
    SimPanelWindows &panelWindows() { return m_panelWindows; }
    SimApp &self() { return m_self; }

    // The facilities as the services take them.
    Platform platform();
    BundleInfo bundle;

private:
    VirtualClock m_clock;
    SimDisplays m_displays;
    SimPermissions m_permissions;
    SimWorkspace m_workspace;
    SimWindowControl m_windowControl{m_workspace, m_permissions};
    SimPointer m_pointer;
    SimCapture m_capture;
    SimHotKeys m_hotKeys;
    SimPanelWindows m_panelWindows{m_displays};
    SimApp &m_self;
};

} // namespace vantrel::sim
