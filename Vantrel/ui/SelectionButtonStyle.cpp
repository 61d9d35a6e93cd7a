// The keyboard highlight of selectable rows, cards and chooser entries.
#include "Vantrel/ui/SelectionButtonStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel {

namespace {

constexpr double hoverAlpha = 0.07;

QColor accent(const QPalette &palette, double alpha)
{
    // Reads the active group whatever the palette's current one, so the highlight keeps its colour
    // in an inactive window.
    QColor colour = palette.color(QPalette::Active, QPalette::Highlight);
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

SelectionButtonStyle::Colours SelectionButtonStyle::colours(bool pressed, const QPalette &palette) const
{
    if (!m_selected)
        return {Qt::transparent, Qt::transparent};
    // Pressing deepens only the fill; the border stays at the same strength.
    return {accent(palette, pressed ? 0.23 : 0.12), accent(palette, 0.5)};
}

void SelectionButtonStyle::paint(QPainter &painter, const QRectF &rect, bool pressed, const QPalette &palette,
                                 bool hovered) const
{
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    // Hover counts only here: a selected shape looks the same with or without the pointer over it.
    if (!m_selected) {
        if (hovered) {
            QColor hover = palette.color(QPalette::WindowText);
            hover.setAlphaF(float(hoverAlpha));
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(shape, hover);
            painter.restore();
        }
        return;
    }
    const Colours c = colours(pressed, palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, c.background);
    painter.setPen(QPen(c.border, 1));
    // drawRoundedRect() also fills with the current brush, so a brush left by the caller would
    // cover the translucent background.
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so moving in by half its width keeps the stroke inside
    // `rect`: a left edge at 0 gives a path at 0.5 and a line from 0 to 1. The radius shrinks by
    // the same half, to 7.5, so that the corners stay parallel to the fill's.
    const QRectF edge = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(edge, cornerRadius - 0.5, cornerRadius - 0.5);
    painter.restore();
}

} // namespace vantrel
