// The one set of text roles and tones both floors draw with: fonts by role, colours by tone.
#include "Vantrel/ui/TextStyle.h"

#include "Vantrel/ui/LauncherListAppearance.h"

#include <algorithm>

namespace vantrel::TextStyle {

namespace {

// Never below 7 points: the smallest sizes must stay readable at the desktop's default size.
QFont scaled(QFont font, double factor)
{
    // A font sized in pixels reports a point size of -1; 10 points then stand in as the base. A
    // caption of a 10-point font gets 8.5 points, while one of an 8-point font would get 6.8 and
    // is held at 7.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(std::max(7.0, size * factor));
    return font;
}

} // namespace

QFont font(TextRole role, const QFont &base)
{
    switch (role) {
    case TextRole::body:
        // Leaves the switch for the final return, which hands back the base font unchanged.
        break;
    case TextRole::headline:
        return withWeight(base, QFont::Bold);
    case TextRole::callout:
        return scaled(base, 0.95);
    case TextRole::caption:
        return scaled(base, 0.85);
    case TextRole::title:
        return scaled(base, 1.5);
    case TextRole::title2:
        return scaled(base, 1.25);
    case TextRole::largeTitle:
        return scaled(base, 2.2);
    case TextRole::formCallout:
        return scaled(base, 0.93);
    case TextRole::formCaption:
        return scaled(base, 0.9);
    }
    return base;
}

QFont withWeight(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

QColor colour(Tone tone, const QPalette &palette)
{
    // Read without naming a colour group, so the palette's current group decides: a disabled
    // widget's palette gives its disabled text colour.
    const QColor text = palette.color(QPalette::WindowText);
    const bool dark = LauncherListAppearance::isDark(palette);
    switch (tone) {
    case Tone::primary:
        return text;
    case Tone::secondary:
        // The factor applies to the text colour's own opacity: text at 0.8 gives a secondary tone
        // of 0.44.
        return faded(text, 0.55);
    case Tone::tertiary:
        return faded(text, 0.3);
    case Tone::quaternary:
        return faded(text, 0.18);
    case Tone::accent:
        return palette.color(QPalette::Highlight);
    case Tone::orange:
        // Fixed for light and dark palettes alike, unlike the warning tones below, which choose by
        // `dark`.
        return QColor(255, 149, 0);
    case Tone::placeholder:
        return palette.color(QPalette::PlaceholderText);
    case Tone::warning:
        return dark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xb8, 0x55, 0x00);
    case Tone::statusWarning:
        return dark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xe6, 0x7e, 0x00);
    case Tone::granted:
        return dark ? QColor(0x32, 0xd7, 0x4b) : QColor(0x1a, 0x84, 0x38);
    }
    return text;
}

QColor faded(QColor colour, double alpha)
{
    // Repeated fading adds up: 0.5 applied twice leaves a quarter of the opacity.
    colour.setAlphaF(float(colour.alphaF() * alpha));
    return colour;
}

} // namespace vantrel::TextStyle
