// The launcher views' semantic fonts and colours (headline, caption, callout; secondary, tertiary ...).
#include "Vantrel/ui/LauncherStyle.h"

#include <algorithm>

namespace vantrel::LauncherStyle {

namespace {

// Never below 7 points: the smallest sizes must stay readable at the desktop's default size.
QFont scaled(QFont font, double factor)
{
    // A font sized in pixels reports a point size of -1; it is then treated as 10 points, and the
    // result is sized in points.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    // An 8 point base at 0.85 would give 6.8 and is raised to 7, so small bases can end with
    // callout and caption at the same size.
    font.setPointSizeF(std::max(7.0, size * factor));
    return font;
}

} // namespace

QFont headline(const QFont &base)
{
    // Changes only the weight, so the base keeps its size, even one given in pixels.
    return withWeight(base, QFont::Bold);
}

QFont callout(const QFont &base)
{
    return scaled(base, 0.95);
}

QFont caption(const QFont &base)
{
    return scaled(base, 0.85);
}

QFont title(const QFont &base)
{
    return scaled(base, 1.5);
}

QFont title2(const QFont &base)
{
    return scaled(base, 1.25);
}

QFont largeTitle(const QFont &base)
{
    return scaled(base, 2.2);
}

QFont withWeight(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QColor colour(Tone tone, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    switch (tone) {
    case Tone::primary:
        return text;
    case Tone::secondary:
        // The faded tones keep the text's hue and let the background show through, so they suit
        // light and dark palettes alike.
        return faded(text, 0.55);
    case Tone::tertiary:
        return faded(text, 0.3);
    case Tone::quaternary:
        return faded(text, 0.18);
    case Tone::accent:
        return palette.color(QPalette::Highlight);
    case Tone::orange:
        return QColor(255, 149, 0);
    }
    return text;
}

QColor faded(QColor colour, double alpha)
{
    // Multiplies the opacity already there: a colour at 0.8 faded by 0.55 ends at 0.44.
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

} // namespace vantrel::LauncherStyle
