// The logo as an image of a given size, optionally shifted down, for the tray and the launcher icon.
#pragma once

#include "Vantrel/ui/SymbolImage.h"

#include <optional>

namespace vantrel::BrandIcon {

// The logo drawing's name.
inline constexpr const char *resourceName = "VantrelMark";

// The logo at size x size points, drawn `downwardOffset` points lower within that square (the
// part below the bottom edge is cut off, the top gains an empty band). None when the drawing is
// missing. Every call returns an independent image; it renders anew at any pixel ratio.
std::optional<SymbolImage> image(double size, double downwardOffset);

// The same from a named drawing (the logo's by default); for callers that ship another.
std::optional<SymbolImage> image(const QString &name, double size, double downwardOffset);

} // namespace vantrel::BrandIcon
