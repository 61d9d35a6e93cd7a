// The launcher's own floating panels as the window system sees them: window-manager hints,
// focus acceptance, opacity, and where screen coordinates sit on the desktop.
#pragma once

#include "core/Geometry.h"

class QWindow;

namespace vantrel {

class PanelWindows {
public:
    virtual ~PanelWindows() = default;

    // Marks the window as a floating panel: above other windows (also full-screen ones), on every
    // desktop, out of task bars, pagers and window cycling. Call before each showing: a window
    // manager drops these states when the window is hidden. Changes the same native window.
    virtual void makeFloating(QWindow &window) = 0;
    // Whether the window manager may give the window keyboard focus; the native window stays.
    virtual void setAcceptsFocus(QWindow &window, bool accepts) = 0;
    // Gives the shown window the keyboard focus now, also while another program is active (right
    // after a global shortcut): the request carries the time of the latest user input this program
    // saw, which window managers that prevent focus stealing ask for. Nothing for a window that
    // does not accept focus.
    virtual void activate(QWindow &window) = 0;
    // Whether windows can have see-through pixels: the screen offers a 32-bit visual. Fixed for the
    // program's life; a window must be made translucent before its native window exists.
    virtual bool hasTranslucentVisual() = 0;
    // Whether a compositing manager runs now, so see-through pixels blend with what lies behind
    // (without one they show black). Asks the window system each time; false when it cannot tell.
    virtual bool isCompositing() = 0;
    // 0 (invisible) to 1 (opaque); shown only where a compositor runs. Out-of-range values clamp.
    virtual void setOpacity(QWindow &window, double opacity) = 0;
    // Sends the window's geometry (root coordinates, pixels) to the server unconditionally. Qt
    // skips a request that equals its cached geometry, and that cache lags the server by the
    // configure events not yet read: right after one change, changing back can be dropped.
    virtual void requestGeometry(QWindow &window, const Rect &rootGeometry) = 0;
    // The primary display's frame in root coordinates (pixels, origin top-left, y down): screen
    // coordinates (y up) have their origin at its bottom-left corner. Empty when no display.
    virtual Rect primaryRootFrame() = 0;
};

} // namespace vantrel
