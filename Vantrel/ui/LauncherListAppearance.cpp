// The launcher list's own colours, light or dark after the palette in force.
#include "Vantrel/ui/LauncherListAppearance.h"

namespace vantrel::LauncherListAppearance {

namespace {

constexpr int darkBelowLightness = 128;
constexpr double separatorAlpha = 0.1;

QColor grey(double dark, double light, const QPalette &palette)
{
    // Both values are shares of full brightness, so 0 is black and 1 is white.
    const double value = isDark(palette) ? dark : light;
    return QColor::fromRgbF(float(value), float(value), float(value));
}

} // namespace

bool isDark(const QPalette &palette)
{
    // This is HSL lightness, from 0 to 255: a window of grey 127 counts as dark, one of grey 128
    // as light.
    return palette.color(QPalette::Window).lightness() < darkBelowLightness;
}

QColor background(const QPalette &palette)
{
    return grey(0.12, 0.97, palette);
}

QColor scrollTrack(const QPalette &palette)
{
    return grey(0.1, 0.9, palette);
}

QColor scrollKnob(const QPalette &palette)
{
    return grey(0.7, 0.34, palette);
}

QColor separator(const QPalette &palette)
{
    QColor colour = palette.color(QPalette::WindowText);
    // Replaces the text colour's own alpha instead of multiplying it, so the line has the same
    // opacity whatever the text's was.
    colour.setAlphaF(float(separatorAlpha));
    return colour;
}

} // namespace vantrel::LauncherListAppearance
