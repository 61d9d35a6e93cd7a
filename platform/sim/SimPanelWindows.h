// The simulated window system's record of the launcher panels' hints, focus and opacity.
#pragma once

#include "platform/PanelWindows.h"

#include <QPointer>
#include <QWindow>

#include <functional>
#include <vector>

namespace vantrel::sim {

class SimDisplays;

// Records what was asked of each window; of the window itself it changes only whether Qt lets it
// take focus, as the real window system would. The root places the primary display at (0, 0).
class SimPanelWindows final : public PanelWindows {
public:
    explicit SimPanelWindows(SimDisplays &displays) : m_displays(displays) {}

    struct Record {
        QPointer<QWindow> window;
        int floatingRequests = 0;
        bool acceptsFocus = true; // a new native window takes focus
        double opacity = 1.0;
        int activations = 0;
        int geometryRequests = 0;
    };
    // None for a window nothing was asked of.
    const Record *record(const QWindow &window) const;

    void makeFloating(QWindow &window) override;
    void setAcceptsFocus(QWindow &window, bool accepts) override;
    void activate(QWindow &window) override;
    bool hasTranslucentVisual() override { return translucentVisual; }
    bool isCompositing() override { return compositing; }
    void setOpacity(QWindow &window, double opacity) override;
    void requestGeometry(QWindow &window, const Rect &rootGeometry) override;
    Rect primaryRootFrame() override;

    // The simulated screen: no 32-bit visual and no compositing manager unless a test sets them.
    bool translucentVisual = false;
    bool compositing = false;
    // Called when a window that accepts focus is activated: this program becomes the frontmost.
    std::function<void()> onActivate;
    // The window last activated while it accepted focus; null when none or gone.
    QWindow *activeWindow() const { return m_active; }

private:
    Record &recordFor(QWindow &window);

    SimDisplays &m_displays;
    std::vector<Record> m_records;
    QPointer<QWindow> m_active;
};

} // namespace vantrel::sim
