// The floating panel behind every launcher window: never the main window, key only when asked.
#include "Vantrel/launcher/panels/LauncherPanel.h"

#include "platform/PanelWindows.h"
#include "Vantrel/launcher/panels/DesktopCoordinates.h"
#include "Vantrel/launcher/panels/LauncherIconAppearance.h"
#include "Vantrel/launcher/panels/PanelEdge.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

double atLeastOne(double value)
{
    return std::isfinite(value) ? std::max(1.0, value) : 1.0;
}

} // namespace

LauncherPanel::LauncherPanel(PanelWindows &windows, Style style)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_windows(windows),
      m_style(style)
{
    setObjectName(QStringLiteral("launcher.panel"));
    // Closing hides; the owner decides when a panel goes. Hidden panels never end the program.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (style == Style::nonActivating)
        setAttribute(Qt::WA_ShowWithoutActivating);
    // The visual is chosen when the native window is made; with an alpha channel the panel can
    // follow a compositing manager that starts or stops, at its next showing.
    if (windows.hasTranslucentVisual())
        setAttribute(Qt::WA_TranslucentBackground);
    // The native window exists from now on, so every hint below lands on the window that shows.
    winId();
    m_edge = new PanelEdge(this);
    // Qt turns the mask into X pixels by the scale of the screen the window is on when it is set;
    // moved to a screen of another scale, the window must be cut again at that scale.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { updateShape(true); });
    m_windows.setAcceptsFocus(*windowHandle(), false);
    m_windows.setOpacity(*windowHandle(), m_alpha);
}

LauncherPanel::~LauncherPanel() = default;

LauncherPanel *LauncherPanel::holding(const QWidget *widget)
{
    return widget ? qobject_cast<LauncherPanel *>(widget->window()) : nullptr;
}

void LauncherPanel::setAcceptsKeys(bool accepts)
{
    m_acceptsKeys = accepts;
    // The widget's copy of the flags must agree with the native window's, without re-creating it.
    overrideWindowFlags(windowFlags().setFlag(Qt::WindowDoesNotAcceptFocus, !accepts));
    m_windows.setAcceptsFocus(*windowHandle(), accepts);
}

void LauncherPanel::activate()
{
    m_windows.activate(*windowHandle());
    // Qt holds a window that just lost the keyboard as its focus window for a moment; one shown
    // and activated again within it gets the keyboard without its widgets being told.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
}

void LauncherPanel::setAlpha(double alpha)
{
    m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    m_windows.setOpacity(*windowHandle(), m_alpha);
}

void LauncherPanel::setFrame(const Rect &frame)
{
    const Rect f = frame.standardized();
    m_frame = {std::isfinite(f.x) ? f.x : 0.0, std::isfinite(f.y) ? f.y : 0.0, atLeastOne(f.width),
               atLeastOne(f.height)};
    const QRect geometry = DesktopCoordinates::toQt(m_frame, m_windows.primaryRootFrame());
    const QRect wanted(geometry.topLeft(), geometry.size().expandedTo(QSize(1, 1)));
    // Qt drops a request equal to its cached geometry; when the previous request went elsewhere,
    // that cache is stale and the server must be asked directly.
    const bool staleCache = isVisible() && this->geometry() == wanted && m_requested != wanted;
    setGeometry(wanted);
    if (staleCache) {
        // The server takes root pixels, not Qt's logical ones.
        const Rect root = m_windows.primaryRootFrame();
        m_windows.requestGeometry(*windowHandle(), Rect(root.minX() + m_frame.x, root.maxY() - m_frame.maxY(),
                                                        m_frame.width, m_frame.height));
    }
    m_requested = wanted;
}

void LauncherPanel::setFrameOrigin(const Point &origin)
{
    setFrame(Rect(origin, m_frame.size()));
}

Point LauncherPanel::screenPoint(const QPointF &global) const
{
    return DesktopCoordinates::pointFromQt(global, m_windows.primaryRootFrame());
}

double LauncherPanel::pixelRatio(const Rect &area) const
{
    return DesktopCoordinates::pixelRatio(area, m_windows.primaryRootFrame());
}

void LauncherPanel::setContent(QWidget *content, double cornerRadius)
{
    m_cornerRadius = std::isfinite(cornerRadius) ? std::max(0.0, cornerRadius) : 0.0;
    if (content != m_content) {
        QWidget *previous = m_content;
        m_content = content;
        if (content) {
            content->setParent(this);
            content->setGeometry(rect());
            content->show();
            m_edge->raise();
        }
        if (previous) {
            previous->hide();
            previous->deleteLater();
        }
    }
    updateShape();
}

void LauncherPanel::showEvent(QShowEvent *event)
{
    // Sent before the native window is mapped: the window manager reads the states when it maps.
    if (!event->spontaneous()) {
        m_windows.makeFloating(*windowHandle());
        m_translucent = testAttribute(Qt::WA_TranslucentBackground) && m_windows.isCompositing();
        updateShape();
    }
    QWidget::showEvent(event);
}

void LauncherPanel::paintEvent(QPaintEvent *event)
{
    // A window with an alpha channel starts each paint see-through: fill it as Qt fills an opaque
    // one, and let the edge cut the corners where a compositor shows them.
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), palette().window());
    }
}

void LauncherPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
    updateShape();
}

void LauncherPanel::updateShape(bool screenChanged)
{
    m_edge->setGeometry(rect());
    m_edge->setCornerRadius(m_cornerRadius);
    m_edge->setCutsCorners(m_translucent);
    // Qt skips a mask equal to the one it has, though the screen's scale changed.
    if (screenChanged)
        clearMask();
    if (m_cornerRadius > 0 && !m_translucent)
        setMask(LauncherIconAppearance::mask(size(), m_cornerRadius));
    else
        clearMask();
}

} // namespace vantrel
