// The launcher list's own colours, light or dark after the palette in force.
#pragma once

#include <QColor>
#include <QPalette>

namespace vantrel::LauncherListAppearance {

// Dark when the window colour's lightness is below 128 (Qt names no colour scheme).
bool isDark(const QPalette &palette);

// The list's background: opaque grey 0.12 when dark, 0.97 when light.
QColor background(const QPalette &palette);
// The scroll bar's track: grey 0.1 dark, 0.9 light.
QColor scrollTrack(const QPalette &palette);
// The scroll bar's knob: grey 0.7 dark, 0.34 light.
QColor scrollKnob(const QPalette &palette);
// A thin dividing line: the text colour at a tenth of its opacity.
QColor separator(const QPalette &palette);

} // namespace vantrel::LauncherListAppearance
