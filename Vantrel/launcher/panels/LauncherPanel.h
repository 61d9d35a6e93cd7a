// The floating panel behind every launcher window: never the main window, key only when asked.
#pragma once

#include "core/Geometry.h"

#include <QPointer>
#include <QWidget>

namespace vantrel {

class PanelEdge;
class PanelWindows;

// A frameless top-level tool window above the others on every desktop, out of task bars and
// pagers. Its frame is kept in screen coordinates (points, y up); it changes its frame, content,
// opacity and key-ability on the same native window. Closing it does not delete it.
class LauncherPanel final : public QWidget {
    Q_OBJECT

public:
    enum class Style {
        nonActivating, // showing or clicking it does not activate the program (icon, list, waiting panel)
        borderless,    // the program is activated by whoever opens it (display chooser)
    };

    // The window hints go through `windows`, which must outlive the panel.
    LauncherPanel(PanelWindows &windows, Style style);
    ~LauncherPanel() override;

    // The panel that holds the widget; none when it sits in no panel.
    static LauncherPanel *holding(const QWidget *widget);

    Style style() const { return m_style; }

    // False from construction on; the window manager gives the panel keyboard focus only while true.
    bool acceptsKeys() const { return m_acceptsKeys; }
    void setAcceptsKeys(bool accepts);
    bool canBecomeKey() const { return m_acceptsKeys; }
    bool canBecomeMain() const { return false; }
    // Asks the window manager for the keyboard, and makes sure the panel's widgets learn they have it.
    void activate();

    // 0...1; 1 from construction on.
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);

    // Screen coordinates, as last set; sizes of at least 1 point.
    const Rect &frame() const { return m_frame; }
    void setFrame(const Rect &frame);
    void setFrameOrigin(const Point &origin);
    // A point of Qt's global coordinates in screen coordinates.
    Point screenPoint(const QPointF &global) const;
    // X pixels per logical pixel on the display whose area (screen coordinates) is given.
    double pixelRatio(const Rect &area) const;

    // The content fills the panel; the panel's corners are cut round by `cornerRadius` (0: square).
    // The previous content is hidden at once and released on a later turn of the event loop, so a
    // button of it may still be on the call stack.
    void setContent(QWidget *content, double cornerRadius);
    QWidget *content() const { return m_content; }
    double cornerRadius() const { return m_cornerRadius; }
    // Whether the corners are painted anti-aliased on a see-through window rather than cut by a
    // mask: decided at each showing, true while a compositing manager runs and the screen has a
    // 32-bit visual.
    bool isTranslucent() const { return m_translucent; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // `screenChanged`: the window moved to another screen, so the mask is set again.
    void updateShape(bool screenChanged = false);

    PanelWindows &m_windows;
    Style m_style;
    bool m_acceptsKeys = false;
    double m_alpha = 1.0;
    Rect m_frame;
    QRect m_requested; // the last geometry asked of Qt
    QPointer<QWidget> m_content;
    double m_cornerRadius = 0;
    bool m_translucent = false;
    PanelEdge *m_edge = nullptr; // a child: above the content, below nothing
};

} // namespace vantrel
