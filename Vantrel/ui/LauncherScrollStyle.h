// Gives a scroll area the launcher list's look: its background colour and its own scroll bar.
#pragma once

class QAbstractScrollArea;

namespace vantrel::LauncherScrollStyle {

// Sets the background of the list on the area and its viewport, shows a LauncherScrollBar only
// while the content overflows, and follows palette changes (light or dark) from then on.
// Applying it again to the same area changes nothing more.
void apply(QAbstractScrollArea &area);

} // namespace vantrel::LauncherScrollStyle
