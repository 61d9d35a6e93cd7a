// The simulated desktop: every platform facility, scripted by tests and run on a virtual clock.
#include "platform/sim/SimDesktop.h"

namespace vantrel::sim {

SimDesktop::SimDesktop()
    : m_displays(m_clock),
      m_workspace(m_clock, m_displays, ownPid),
      m_pointer(m_displays),
      m_capture(m_clock, m_workspace, m_permissions),
      m_self(m_workspace.addApp(ownPid, QStringLiteral("Vantrel")))
{
    m_self.policy = ActivationPolicy::accessory;
    m_self.bundleId = QStringLiteral("vantrel");
    bundle.version = QStringLiteral("1.0");
    bundle.build = QStringLiteral("1");
    bundle.identifier = QStringLiteral("vantrel");
    bundle.path = QStringLiteral("/usr/bin/vantrel");
    // Activating one of this program's panels brings this program to the front.
    m_panelWindows.onActivate = [this] { m_workspace.setFrontmost(ownPid); };
}

Platform SimDesktop::platform()
{
    return Platform{m_windowControl, m_displays,    m_workspace,    m_pointer, m_capture,
                    m_hotKeys,       m_permissions, m_panelWindows, m_clock,   bundle};
}

} // namespace vantrel::sim
