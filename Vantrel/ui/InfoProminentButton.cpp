// The one button of a window that carries its main action, filled with the accent colour.
#include "Vantrel/ui/InfoProminentButton.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// A little above 4.5: the pressed and hovered fills move a little from it.
constexpr double wantedContrast = 4.7;
// Room on each side of the label, as a desktop dialog's main button has.
constexpr int horizontalPadding = 16;
constexpr double cornerRadius = 4;

// Undoes the sRGB curve per channel, then weights the linear values; the weights add up to 1, so
// black gives 0 and white 1.
double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

// The order of the colours does not matter. The result runs from 1 for equal luminance to 21 for
// black on white (1.05 / 0.05).
double InfoProminentButton::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Moves the accent away from the text's luminance in steps of about 6% until the contrast
// suffices. The direction is chosen once, before the loop. White text on a mid grey of 128 starts
// near 3.95, then reaches 4.37 and 4.82, so two steps are enough. The limit of 40 steps ends the
// loop even if the wanted contrast is not reached.
QColor InfoProminentButton::readableFill(const QColor &accent, const QColor &text)
{
    QColor fill = accent.toRgb();
    const bool lightText = relativeLuminance(text) > relativeLuminance(fill);
    for (int step = 0; step < 40 && contrastRatio(fill, text) < wantedContrast; ++step)
        fill = lightText ? fill.darker(106) : fill.lighter(106);
    return fill;
}

InfoProminentButton::InfoProminentButton(QWidget *parent) : QPushButton(parent)
{
    setDefault(true);
    // Repaints the button when the pointer enters or leaves; the hover fill in paintEvent()
    // depends on that.
    setAttribute(Qt::WA_Hover);
    applyColours();
}

QSize InfoProminentButton::sizeHint() const
{
    const QSize styled = QPushButton::sizeHint();
    return {std::max(styled.width(), fontMetrics().horizontalAdvance(text()) + 2 * horizontalPadding), styled.height()};
}

QSize InfoProminentButton::minimumSizeHint() const
{
    // The same as the hint, so a tight layout does not squeeze the label.
    return sizeHint();
}

void InfoProminentButton::paintEvent(QPaintEvent *event)
{
    // A disabled button is left to the style, which finds the inherited disabled colours that
    // applyColours() copies.
    if (!isEnabled()) {
        QPushButton::paintEvent(event);
        return;
    }
    const QColor text = palette().color(QPalette::ButtonText);
    QColor fill = palette().color(QPalette::Button);
    // Pressed and hovered move away from the text's lightness, so the contrast only grows.
    const bool lightText = text.lightness() > fill.lightness();
    // Pressed is tested first, as a pressed button is usually under the pointer too.
    if (isDown())
        fill = lightText ? fill.darker(115) : fill.lighter(115);
    else if (underMouse())
        fill = lightText ? fill.darker(107) : fill.lighter(107);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, cornerRadius, cornerRadius);
    if (hasFocus()) {
        QColor ring = text;
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1.0));
        painter.setBrush(Qt::NoBrush);
        // The focus ring lies two pixels inside the fill, in the text colour, so it stands out
        // against the accent.
        painter.drawRoundedRect(shape.adjusted(2, 2, -2, -2), cornerRadius - 1, cornerRadius - 1);
    }
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, this->text());
}

void InfoProminentButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// Derives the button's fill and text from the accent pair of the parent, or of the application's
// palette when there is no parent. Runs at construction and again on each palette change, starting
// from the inherited accent and not from the fill adjusted earlier.
void InfoProminentButton::applyColours()
{
    // Setting the palette sends another PaletteChange; the colours are already right then.
    if (m_applying)
        return;
    m_applying = true;
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = inherited.color(group, QPalette::HighlightedText);
        own.setColor(group, QPalette::Button, readableFill(inherited.color(group, QPalette::Highlight), text));
        own.setColor(group, QPalette::ButtonText, text);
    }
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText})
        own.setColor(QPalette::Disabled, role, inherited.color(QPalette::Disabled, role));
    setPalette(own);
    // Cleared only after setPalette(), since the nested change event arrives during that call.
    m_applying = false;
}

} // namespace vantrel
