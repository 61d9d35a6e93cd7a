// Draws one named symbol again and again, rendering it only when its size, colour or pixel ratio change.
#pragma once

#include "Vantrel/ui/SymbolImage.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace vantrel {

class SymbolPainter final {
public:
    SymbolPainter() = default;
    explicit SymbolPainter(const QString &name) { setName(name); }

    // Another drawing; nothing is drawn for a name without one.
    void setName(const QString &name);
    const QString &name() const { return m_name; }

    // The symbol fitted into `box` in `colour`, at the painter's pixel ratio.
    void paint(QPainter &painter, const QRectF &box, const QColor &colour);

private:
    QString m_name;
    std::optional<SymbolImage> m_symbol;
    QImage m_rendered;
    QSizeF m_renderedSize;
    QColor m_renderedColour;
};

} // namespace vantrel
