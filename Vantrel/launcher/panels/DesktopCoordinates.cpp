// The one place where screen coordinates (points, y up, origin at the primary display's
// bottom-left) meet Qt's global coordinates (device-independent, y down) on this desktop.
#include "Vantrel/launcher/panels/DesktopCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace vantrel::DesktopCoordinates {

namespace {

// Qt keeps each screen's origin in native pixels and scales what lies on it around that origin.
struct Scale {
    QPointF origin;
    double ratio = 1.0;
};

// Screens touch at their edges: a point on a shared edge belongs to the screen it starts.
bool holds(const QRectF &area, const QPointF &point)
{
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() && point.y() < area.bottom();
}

Scale scaleAtRoot(const QPointF &root)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        const double ratio = screen->devicePixelRatio();
        const QPointF origin = screen->geometry().topLeft();
        const QRectF native(origin, QSizeF(screen->geometry().size()) * ratio);
        if (holds(native, root))
            return {origin, ratio};
    }
    return {};
}

Scale scaleAtQt(const QPointF &global)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (holds(QRectF(screen->geometry()), global))
            return {screen->geometry().topLeft(), screen->devicePixelRatio()};
    }
    return {};
}

int rounded(double value)
{
    return std::isfinite(value) ? int(std::lround(value)) : 0;
}

} // namespace

QRect toQt(const Rect &screenRect, const Rect &primaryRoot)
{
    const Rect s = screenRect.standardized();
    const QPointF root(primaryRoot.minX() + s.minX(), primaryRoot.maxY() - s.maxY());
    const Scale scale = scaleAtRoot(root);
    const QPointF topLeft = scale.origin + (root - scale.origin) / scale.ratio;
    return {rounded(topLeft.x()), rounded(topLeft.y()), rounded(s.width / scale.ratio),
            rounded(s.height / scale.ratio)};
}

Rect fromQt(const QRect &qtRect, const Rect &primaryRoot)
{
    const Scale scale = scaleAtQt(qtRect.topLeft());
    const QPointF root = scale.origin + (QPointF(qtRect.topLeft()) - scale.origin) * scale.ratio;
    const double width = qtRect.width() * scale.ratio;
    const double height = qtRect.height() * scale.ratio;
    return {root.x() - primaryRoot.minX(), primaryRoot.maxY() - (root.y() + height), width, height};
}

Point pointFromQt(const QPointF &global, const Rect &primaryRoot)
{
    const Scale scale = scaleAtQt(global);
    const QPointF root = scale.origin + (global - scale.origin) * scale.ratio;
    return {root.x() - primaryRoot.minX(), primaryRoot.maxY() - root.y()};
}

double pixelRatio(const Rect &screenRect, const Rect &primaryRoot)
{
    const Rect s = screenRect.standardized();
    return scaleAtRoot(QPointF(primaryRoot.minX() + s.midX(), primaryRoot.maxY() - s.midY())).ratio;
}

} // namespace vantrel::DesktopCoordinates
