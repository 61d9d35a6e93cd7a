// Accessibility requests answered by the simulated applications and windows.
#pragma once

#include "platform/WindowControl.h"
#include "platform/sim/SimScriptNames.h"

namespace vantrel::sim {

class SimApp;
class SimPermissions;
class SimWindow;
class SimWorkspace;

// The script element of a window-control handle, and back (a button has no handle).
AXElement elementOf(const WindowHandle &handle);
WindowHandle handleOf(const AXElement &element);

// The scripted requests SimWindowControl asks, by attribute and action name, each answering an
// error number (AXError). Without the accessibility permission every request answers apiDisabled.
class SimAccessibility final {
public:
    SimAccessibility(SimWorkspace &workspace, SimPermissions &permissions);

    AXElement applicationElement(std::int32_t pid);
    void setMessagingTimeout(const AXElement &element, float seconds);
    int copyAttribute(const AXElement &element, QLatin1String attribute, AXValue &value);
    int setAttribute(const AXElement &element, QLatin1String attribute, const AXValue &value);
    int isAttributeSettable(const AXElement &element, QLatin1String attribute, bool &settable);
    int copyActionNames(const AXElement &element, QStringList &names);
    int performAction(const AXElement &element, QLatin1String action);
    int pid(const AXElement &element, std::int32_t &pid);

private:
    // The live application or window behind an element, or the code to answer instead.
    int resolve(const AXElement &element, SimApp *&app, SimWindow *&window) const;

    SimWorkspace &m_workspace;
    SimPermissions &m_permissions;
};

} // namespace vantrel::sim
