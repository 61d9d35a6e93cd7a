// The logo as an image of a given size, optionally shifted down, for the tray and the launcher icon.
#include "Vantrel/ui/BrandIcon.h"

#include <cmath>

namespace vantrel::BrandIcon {

std::optional<SymbolImage> image(double size, double downwardOffset)
{
    return image(QString::fromLatin1(resourceName), size, downwardOffset);
}

std::optional<SymbolImage> image(const QString &name, double size, double downwardOffset)
{
    std::optional<SymbolImage> logo = SymbolImage::named(name);
    if (!logo)
        return std::nullopt;
    const double side = std::isfinite(size) && size > 0 ? size : 0.0;
    logo->setSize({side, side});
    // A shift that is not a number draws the logo unshifted rather than nowhere.
    logo->setDownwardOffset(std::isfinite(downwardOffset) ? downwardOffset : 0.0);
    return logo;
}

} // namespace vantrel::BrandIcon
