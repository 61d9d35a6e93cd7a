// The one set of text roles and tones both floors draw with: fonts by role, colours by tone.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace vantrel {

// Font roles, each derived from the widget's own font so that the desktop's size setting carries over.
enum class TextRole {
    body,        // the font as given
    headline,    // the body size, bold
    callout,     // a little smaller than the body
    caption,     // small print under names, in footers and in the information windows
    title,       // half as large again as the body
    title2,      // between the body and a title
    largeTitle,  // twice the body
    formCallout, // the settings forms' callout, a shade smaller than the body
    formCaption, // the settings forms' notes, a notch larger than `caption` to read well in a group box
};

// Foreground colours, read from the palette in force (light or dark).
enum class Tone {
    primary,       // the text colour
    secondary,     // the text colour at 0.55, over the launcher's translucent background
    tertiary,      // the text colour at 0.3
    quaternary,    // the text colour at 0.18
    accent,        // the highlight colour
    orange,        // the launcher's warnings
    placeholder,   // the palette's placeholder colour: secondary text in windows and forms
    warning,       // warnings in windows: an orange that reads as text on the window colour
    statusWarning, // a form's status symbol and line: a lighter orange in light mode
    granted,       // green for what is allowed
};

namespace TextStyle {

QFont font(TextRole role, const QFont &base);
QFont withWeight(QFont font, QFont::Weight weight);
QColor colour(Tone tone, const QPalette &palette);
// The same colour at `alpha` times its opacity.
QColor faded(QColor colour, double alpha);

} // namespace TextStyle

} // namespace vantrel
