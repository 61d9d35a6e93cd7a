// The launcher's persisted settings: its shortcut, icon opacity and per-display panel positions.
#include "core/LauncherPreferences.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

LauncherPositions sanitizedPositions(LauncherPositions positions)
{
    for (auto &[key, position] : positions)
        position = position.sanitized();
    return positions;
}

} // namespace

LauncherPreferences LauncherPreferences::sanitized() const
{
    LauncherPreferences out;
    out.shortcut = shortcut.isValid() ? shortcut : ShortcutBinding::standard;
    out.opacity = std::isfinite(opacity) ? std::clamp(opacity, minOpacity, maxOpacity) : maxOpacity;
    out.iconPositions = sanitizedPositions(iconPositions);
    out.listPositions = sanitizedPositions(listPositions);
    return out;
}

} // namespace vantrel
