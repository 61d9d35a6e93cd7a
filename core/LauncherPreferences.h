// The launcher's persisted settings: its shortcut, icon opacity and per-display panel positions.
#pragma once

#include "core/LauncherPlacement.h"
#include "core/ShortcutBinding.h"

#include <QString>

#include <map>

namespace vantrel {

// Keyed by display key; the keys are kept as given.
using LauncherPositions = std::map<QString, LauncherPosition>;

struct LauncherPreferences {
    ShortcutBinding shortcut = ShortcutBinding::standard;
    double opacity = 1.0;
    LauncherPositions iconPositions;
    LauncherPositions listPositions;

    static constexpr double minOpacity = 0.4;
    static constexpr double maxOpacity = 1.0;

    // A valid shortcut (else the standard one), opacity 0.4...1 (1 when not finite),
    // every position sanitized; no entry is dropped.
    LauncherPreferences sanitized() const;

    friend bool operator==(const LauncherPreferences &, const LauncherPreferences &) = default;
};

} // namespace vantrel
