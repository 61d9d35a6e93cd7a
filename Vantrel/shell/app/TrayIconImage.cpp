// The tray icon's picture: the logo with a thin halo, so it shows on dark and light panels alike.
#include "Vantrel/shell/app/TrayIconImage.h"

#include "Vantrel/ui/SymbolImage.h"

#include <QPainter>
#include <QPixmap>

namespace vantrel::TrayIconImage {

namespace {

constexpr int sizes[] = {16, 22, 24, 32, 44, 48, 64};

QPixmap haloed(const SymbolImage &logo, int side, const QColor &ink, const QColor &halo)
{
    // The logo inset by the halo's width, so the halo stays inside the square.
    const QSizeF inner(side - 2, side - 2);
    const QImage outline = logo.image(inner, halo, 1.0);
    const QImage shape = logo.image(inner, ink, 1.0);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (int dx = 0; dx <= 2; ++dx) {
        for (int dy = 0; dy <= 2; ++dy) {
            if (dx != 1 || dy != 1)
                painter.drawImage(dx, dy, outline);
        }
    }
    painter.drawImage(1, 1, shape);
    painter.end();
    return QPixmap::fromImage(canvas);
}

} // namespace

QIcon icon(const SymbolImage &logo, const QColor &ink)
{
    const QColor halo = ink.lightness() < 128 ? QColor(255, 255, 255, 220) : QColor(0, 0, 0, 200);
    QIcon result;
    for (const int side : sizes)
        result.addPixmap(haloed(logo, side, ink, halo));
    return result;
}

} // namespace vantrel::TrayIconImage
