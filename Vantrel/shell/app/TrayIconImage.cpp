// The tray icon's picture: the logo with a thin halo, so it shows on dark and light panels alike.
#include "Vantrel/shell/app/TrayIconImage.h"

#include "Vantrel/ui/SymbolImage.h"

#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace vantrel::TrayIconImage {

namespace {

QImage haloed(const SymbolImage &logo, int side, const QColor &ink, const QColor &halo)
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
    return canvas;
}

// Draws the haloed logo only at the sizes asked of it (a tray asks for one), each once: drawing every
// size a tray might ask for held up the start for milliseconds.
class HaloedLogoEngine final : public QIconEngine {
public:
    HaloedLogoEngine(SymbolImage logo, QColor ink, QColor halo) : m_logo(std::move(logo)), m_ink(ink), m_halo(halo) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        const QSizeF shown = drawn.deviceIndependentSize();
        const QPointF corner(rect.x() + (rect.width() - shown.width()) / 2,
                             rect.y() + (rect.height() - shown.height()) / 2);
        painter->drawPixmap(corner, drawn);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Qt asks with the size in device pixels and the ratio it is for; the halo is one device pixel.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const int side = std::max(0, std::min(size.width(), size.height()));
        auto drawn = m_drawn.find(side);
        if (drawn == m_drawn.end())
            drawn =
                m_drawn.emplace(side, side > 2 ? QPixmap::fromImage(haloed(m_logo, side, m_ink, m_halo)) : QPixmap())
                    .first;
        QPixmap result = drawn->second;
        result.setDevicePixelRatio(scale > 0 ? scale : 1.0);
        return result;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    QIconEngine *clone() const override { return new HaloedLogoEngine(m_logo, m_ink, m_halo); }
    QString key() const override { return QStringLiteral("VantrelTrayLogo"); }

private:
    SymbolImage m_logo;
    QColor m_ink;
    QColor m_halo;
    std::map<int, QPixmap> m_drawn; // by side in device pixels
};

} // namespace

QIcon icon(const SymbolImage &logo, const QColor &ink)
{
    const QColor halo = ink.lightness() < 128 ? QColor(255, 255, 255, 220) : QColor(0, 0, 0, 200);
    return QIcon(new HaloedLogoEngine(logo, ink, halo));
}

} // namespace vantrel::TrayIconImage
