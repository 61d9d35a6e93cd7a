// The rounded shape of the launcher's panels: quarter circles in the corners, the middle whole.
#pragma once

#include <QRegion>
#include <QSize>

namespace vantrel::LauncherIconAppearance {

// The icon panel's corner radius.
inline constexpr double cornerRadius = 18;

// The region a panel of `size` keeps: everything but what lies outside the quarter circles of
// `radius` in its corners. The whole rectangle for a radius of 0 or less; empty for an empty size.
QRegion mask(const QSize &size, double radius = cornerRadius);

} // namespace vantrel::LauncherIconAppearance
