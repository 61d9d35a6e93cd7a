// The displays of an X11 session: RandR 1.5 monitors with work areas from the panels' struts.
#pragma once

#include "core/runtime/Executor.h"
#include "platform/Displays.h"
#include "platform/ObserverList.h"
#include "platform/x11/X11Monitors.h"

#include <optional>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;
class X11WindowCache;

class X11Displays final : public Displays {
public:
    // Change notices are posted to `executor` (they arrive while the connection is being read).
    X11Displays(XcbConnection &connection, X11WindowCache &windows, Executor &executor);
    ~X11Displays() override;

    std::vector<Screen> screens() override;
    std::optional<QUuid> displayUUID(std::uint32_t displayID) override;
    bool isActive(std::uint32_t displayID) override;
    Subscription subscribeChanges(std::function<void()> onChange) override;

    // The monitors in root coordinates, the primary first; re-read only after a change.
    const std::vector<Monitor> &monitors();
    const Monitor *monitor(std::uint32_t displayID);
    // The primary monitor's top-left in root coordinates: the origin of accessibility coordinates.
    Point primaryOrigin();

    // Root rectangle to screen coordinates (origin at the primary's bottom-left, y up).
    static Rect toScreen(const Rect &root, const Rect &primary);

private:
    void changed();
    // What the work areas are made of: the clients' struts and the work area the window manager
    // reports (which also leaves out its own panels).
    struct Panels {
        std::vector<Strut> struts;
        std::optional<Rect> reportedWorkArea;
        friend bool operator==(const Panels &, const Panels &) = default;
    };
    Panels currentPanels();

    XcbConnection &m_connection;
    X11WindowCache &m_windows;
    Executor &m_executor;
    int m_subscription = 0;
    std::optional<std::vector<Monitor>> m_monitors;
    Panels m_panels;             // as they were when m_monitors was read
    ObserverList<> m_notices;    // one notice per turn for a burst of RandR events
    ObserverList<> m_strutCheck; // one comparison per turn for a burst of client-list changes
    Subscription m_strutSubscription;
};

} // namespace vantrel::x11
