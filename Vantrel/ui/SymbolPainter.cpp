// Draws one named symbol again and again, rendering it only when its size, colour or pixel ratio change.
#include "Vantrel/ui/SymbolPainter.h"

#include <QPaintDevice>
#include <QPainter>

namespace vantrel {

void SymbolPainter::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_symbol = SymbolImage::named(name);
    m_rendered = {};
}

void SymbolPainter::paint(QPainter &painter, const QRectF &box, const QColor &colour)
{
    if (!m_symbol || box.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (m_rendered.isNull() || m_renderedSize != box.size() || m_renderedColour != colour
        || m_rendered.devicePixelRatio() != ratio) {
        m_rendered = m_symbol->image(box.size(), colour, ratio);
        m_renderedSize = box.size();
        m_renderedColour = colour;
    }
    painter.drawImage(QRectF(box.topLeft(), m_rendered.deviceIndependentSize()), m_rendered);
}

} // namespace vantrel
