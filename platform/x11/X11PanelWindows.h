// The launcher panels on X11: EWMH states and desktop set on Vantrel's own windows, focus and opacity through Qt.
#pragma once

#include "platform/PanelWindows.h"

namespace vantrel::x11 {

class XcbConnection;
class X11Displays;
class X11ScreenCapture;
class X11WindowCache;
class X11WindowControl;

// The panels are Qt's windows on the same display; this connection only adds what Qt does not set.
class X11PanelWindows final : public PanelWindows {
public:
    X11PanelWindows(XcbConnection &connection, X11Displays &displays, X11WindowCache &windows,
                    X11WindowControl &control, X11ScreenCapture &capture);

    void makeFloating(QWindow &window) override;
    void setAcceptsFocus(QWindow &window, bool accepts) override;
    void activate(QWindow &window) override;
    bool hasTranslucentVisual() override;
    bool isCompositing() override;
    void setOpacity(QWindow &window, double opacity) override;
    void requestGeometry(QWindow &window, const Rect &rootGeometry) override;
    Rect primaryRootFrame() override;

private:
    XcbConnection &m_connection;
    X11Displays &m_displays;
    X11WindowCache &m_windows;
    X11WindowControl &m_control;
    X11ScreenCapture &m_capture; // knows the compositing manager's selection
};

} // namespace vantrel::x11
