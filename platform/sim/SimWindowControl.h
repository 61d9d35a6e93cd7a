// Window control on the simulated desktop: each typed request asked of the scripted applications and windows.
#pragma once

#include "platform/WindowControl.h"

namespace vantrel::sim {

class SimAccessibility;

// Asks the scripted windows (SimAccessibility and SimWindow) in the order a window manager
// client would, so that their logs and scripted answers stay as tests wrote them.
class SimWindowControl final : public WindowControl {
public:
    explicit SimWindowControl(SimAccessibility &accessibility);

    WindowHandle application(std::int32_t pid) override;
    void setMessagingTimeout(const WindowHandle &handle, float seconds) override;
    WindowResult<std::vector<WindowHandle>> windows(const WindowHandle &application) override;
    WindowResult<QString> title(const WindowHandle &window) override;
    WindowResult<Point> position(const WindowHandle &window) override;
    WindowResult<Size> size(const WindowHandle &window) override;
    WindowResult<WindowRole> role(const WindowHandle &window) override;
    WindowResult<bool> isMinimized(const WindowHandle &window) override;
    WindowResult<bool> isFullScreen(const WindowHandle &window) override;
    WindowResult<bool> isActive(const WindowHandle &window) override;
    WindowResult<std::int32_t> owner(const WindowHandle &handle) override;
    WindowResult<bool> allows(const WindowHandle &window, WindowChange change) override;
    WindowResult<void> move(const WindowHandle &window, Point position) override;
    WindowResult<void> resize(const WindowHandle &window, Size size) override;
    WindowResult<void> setMinimized(const WindowHandle &window, bool minimized) override;
    // Through the full-screen attribute when it can be written, else the full-screen button.
    WindowResult<void> leaveFullScreen(const WindowHandle &window) override;
    // Through the zoom button: its zoom action, else its press when it is a zoom button.
    WindowResult<void> maximize(const WindowHandle &window) override;
    WindowResult<void> raise(const WindowHandle &window) override;
    WindowResult<void> activate(const WindowHandle &window) override;

private:
    SimAccessibility &m_accessibility;
};

} // namespace vantrel::sim
