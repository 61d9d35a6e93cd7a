// A display's stable string key, under which per-display preferences and placements are filed.
#pragma once

#include "platform/Displays.h"

#include <QString>

namespace vantrel::DisplayKey {

// The display's UUID in upper case (8-4-4-4-12), or "display-" and the display number when the
// system names no UUID. Computed on every call.
QString preferenceKey(const Screen &screen, Displays &displays);

} // namespace vantrel::DisplayKey
