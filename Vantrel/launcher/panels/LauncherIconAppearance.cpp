// The rounded shape of the launcher's panels: quarter circles in the corners, the middle whole.
#include "Vantrel/launcher/panels/LauncherIconAppearance.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace vantrel::LauncherIconAppearance {

QRegion mask(const QSize &size, double radius)
{
    if (size.isEmpty())
        return {};
    if (!(radius > 0) || !std::isfinite(radius))
        return QRegion(QRect(QPoint(0, 0), size));
    const double r = std::min({radius, size.width() / 2.0, size.height() / 2.0});
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), r, r);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace vantrel::LauncherIconAppearance
