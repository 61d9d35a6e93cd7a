// Reading and driving other applications' windows: elements, attributes, actions and error codes.
#include "platform/Accessibility.h"

#include <cmath>

namespace vantrel {

std::optional<AXValue> makePointValue(Point p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return std::nullopt;
    return AXValue(p);
}

std::optional<AXValue> makeSizeValue(Size s)
{
    if (!std::isfinite(s.width) || !std::isfinite(s.height))
        return std::nullopt;
    return AXValue(s);
}

} // namespace vantrel
