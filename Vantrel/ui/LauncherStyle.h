// The launcher views' semantic fonts and colours (headline, caption, callout; secondary, tertiary ...).
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace vantrel::LauncherStyle {

// Fonts, each derived from the widget's own font so that the desktop's size setting carries over.
QFont headline(const QFont &base);   // the body size, bold
QFont callout(const QFont &base);    // a little smaller than the body
QFont caption(const QFont &base);    // small print under names and in the footer
QFont title(const QFont &base);      // half as large again as the body
QFont title2(const QFont &base);     // between the body and a title
QFont largeTitle(const QFont &base); // twice the body
QFont withWeight(QFont font, QFont::Weight weight);

// Foreground tones over the list background.
enum class Tone {
    primary,    // the text colour
    secondary,  // the text colour at 0.55
    tertiary,   // the text colour at 0.3
    quaternary, // the text colour at 0.18
    accent,     // the highlight colour
    orange,     // warnings
};
QColor colour(Tone tone, const QPalette &palette);
// The same colour at `alpha` times its opacity.
QColor faded(QColor colour, double alpha);

} // namespace vantrel::LauncherStyle
