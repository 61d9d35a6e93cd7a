// The tray icon's picture: the logo with a thin halo, so it shows on dark and light panels alike.
#pragma once

#include <QColor>
#include <QIcon>

namespace vantrel {

class SymbolImage;

namespace TrayIconImage {

// The logo drawn in `ink` over a 1-pixel halo of the opposite lightness (white round dark ink,
// black round light ink), drawn at each size a tray host asks for, when it asks. Which colour the
// panel behind it has is not known to the program: the halo keeps the outline visible on either.
QIcon icon(const SymbolImage &logo, const QColor &ink);

} // namespace TrayIconImage
} // namespace vantrel
