// The program's own monochrome drawings (the logo and the symbols the views name), drawn in one
// colour at any size and pixel ratio.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPainter;
class QSvgRenderer;

namespace vantrel {

// A value: copies are independent (they share only the read-only drawing).
class SymbolImage final {
public:
    // The drawing filed under the symbol name ("chevron.left", "star.fill", "VantrelMark"); none
    // when there is no such drawing. Names are letters, digits and dots only.
    static std::optional<SymbolImage> named(const QString &name);
    // Every symbol name there is a drawing for, the logo among them.
    static QStringList names();

    // Points; starts as the drawing's own size.
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size) { m_size = size; }
    // Points the drawing sits lower within its box; what moves past the bottom edge is cut off.
    double downwardOffset() const { return m_downwardOffset; }
    void setDownwardOffset(double offset) { m_downwardOffset = offset; }

    // Draws the shapes in `colour` into the box, scaled to fit with the aspect ratio kept and
    // centred, rendered for the painter's device pixel ratio.
    void paint(QPainter &painter, const QRectF &box, const QColor &colour) const;
    // The image of size() at the ratio: size() x ratio pixels, transparent where nothing is drawn.
    QImage image(const QColor &colour, qreal devicePixelRatio = 1.0) const;
    // The image of another size at the ratio.
    QImage image(const QSizeF &size, const QColor &colour, qreal devicePixelRatio) const;
    // A `side`-point square pixmap at the ratio, for a label.
    QPixmap pixmap(int side, const QColor &colour, qreal devicePixelRatio) const;
    // An icon drawn anew for every size and ratio asked of it; faded when disabled.
    QIcon icon(const QColor &colour) const;

private:
    SymbolImage(std::shared_ptr<QSvgRenderer> renderer, QSizeF size) : m_renderer(std::move(renderer)), m_size(size) {}

    std::shared_ptr<QSvgRenderer> m_renderer;
    QSizeF m_size;
    double m_downwardOffset = 0;
};

} // namespace vantrel
