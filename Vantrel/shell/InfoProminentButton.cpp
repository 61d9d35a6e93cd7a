// The one button of a window that carries its main action, filled with the accent colour.
#include "Vantrel/shell/InfoProminentButton.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// A little above 4.5, as the style shades the fill into a gradient.
constexpr double wantedContrast = 4.7;

// Turns the sRGB channels into linear light and adds them by weight. The weights sum to 1, so
// black gives 0 and white gives 1.
double relativeLuminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double InfoProminentButton::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Moves the fill away from the text in brightness. White text on grey 128 has a contrast of about
// 3.9; two darker steps, to about 121 and 114, bring it to about 4.4 and then 4.8, which is
// enough.
QColor InfoProminentButton::readableFill(const QColor &accent, const QColor &text)
{
    QColor fill = accent.toRgb();
    const bool lightText = relativeLuminance(text) > relativeLuminance(fill);
    // The limit of 40 steps ends the loop for colours that do not reach the contrast this way.
    for (int step = 0; step < 40 && contrastRatio(fill, text) < wantedContrast; ++step)
        fill = lightText ? fill.darker(106) : fill.lighter(106);
    return fill;
}

InfoProminentButton::InfoProminentButton(QWidget *parent) : QPushButton(parent)
{
    setDefault(true);
    applyColours();
}

void InfoProminentButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void InfoProminentButton::applyColours()
{
    // Setting the palette sends another PaletteChange; the colours are already right then.
    if (m_applying)
        return;
    m_applying = true;
    // Read from the parent, because the button's own palette already carries the roles set here
    // earlier.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPalette own = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = inherited.color(group, QPalette::HighlightedText);
        own.setColor(group, QPalette::Button, readableFill(inherited.color(group, QPalette::Highlight), text));
        own.setColor(group, QPalette::ButtonText, text);
    }
    // Copied back unchanged, so a disabled button keeps the ordinary look.
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText})
        own.setColor(QPalette::Disabled, role, inherited.color(QPalette::Disabled, role));
    setPalette(own);
    m_applying = false;
}

} // namespace vantrel
