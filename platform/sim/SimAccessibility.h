// Accessibility requests answered by the simulated applications and windows.
#pragma once

#include "platform/Accessibility.h"
#include "platform/WindowControl.h"

namespace vantrel::sim {

class SimApp;
class SimPermissions;
class SimWindow;
class SimWorkspace;

// The script element of a window-control handle, and back (a button has no handle).
AXElement elementOf(const WindowHandle &handle);
WindowHandle handleOf(const AXElement &element);

// Without the accessibility permission every request answers apiDisabled.
class SimAccessibility final : public AccessibilityApi {
public:
    SimAccessibility(SimWorkspace &workspace, SimPermissions &permissions);

    AXElement applicationElement(std::int32_t pid) override;
    void setMessagingTimeout(const AXElement &element, float seconds) override;
    int copyAttribute(const AXElement &element, QLatin1String attribute, AXValue &value) override;
    int setAttribute(const AXElement &element, QLatin1String attribute, const AXValue &value) override;
    int isAttributeSettable(const AXElement &element, QLatin1String attribute, bool &settable) override;
    int copyActionNames(const AXElement &element, QStringList &names) override;
    int performAction(const AXElement &element, QLatin1String action) override;
    int pid(const AXElement &element, std::int32_t &pid) override;

private:
    // The live application or window behind an element, or the code to answer instead.
    int resolve(const AXElement &element, SimApp *&app, SimWindow *&window) const;

    SimWorkspace &m_workspace;
    SimPermissions &m_permissions;
};

} // namespace vantrel::sim
