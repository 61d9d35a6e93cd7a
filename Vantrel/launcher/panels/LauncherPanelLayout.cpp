// The four kinds of launcher panel: their sizes, places, corner radii and key-ability on a display.
#include "Vantrel/launcher/panels/LauncherPanelLayout.h"

#include <algorithm>
#include <cmath>

namespace vantrel::LauncherPanelLayout {

namespace {

constexpr double iconSide = 64;
constexpr double iconBottomShare = 0.12;
constexpr double iconMaxBottomOffset = 80;
constexpr double waitingInset = 16;
constexpr double waitingAboveInset = 12;

double validScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// The room left after the margin, capped, never more than the room there is; at least 1 (a tiny
// or broken work area gives 1).
double side(double available, double margin, double cap)
{
    const double value = std::min({available - margin, cap, available});
    return std::isfinite(value) ? std::max(1.0, value) : 1.0;
}

} // namespace

Size contentSize(LauncherPanelKind kind, const Rect &visibleFrame, double scale)
{
    const double s = validScale(scale);
    const double w = visibleFrame.absWidth();
    const double h = visibleFrame.absHeight();
    switch (kind) {
    case LauncherPanelKind::icon:
        return {side(w, 0, iconSide * s), side(h, 0, iconSide * s)};
    case LauncherPanelKind::list:
        return {side(w, 32 * s, 560 * s), side(h, 32 * s, 640 * s)};
    case LauncherPanelKind::displayChooser:
        return {side(w, 24 * s, 460 * s), side(h, 24 * s, 420 * s)};
    case LauncherPanelKind::waiting:
        return {side(w, 32 * s, 460 * s), side(h, 32 * s, 230 * s)};
    }
    return {1, 1};
}

Point defaultOrigin(LauncherPanelKind kind, const Rect &visibleFrame, const Size &size, double scale)
{
    const double s = validScale(scale);
    const Rect &v = visibleFrame;
    const Point centred{v.midX() - size.width / 2, v.midY() - size.height / 2};
    switch (kind) {
    case LauncherPanelKind::icon:
        return {v.midX() - size.width / 2,
                v.minY() + std::min(iconBottomShare * v.absHeight(), iconMaxBottomOffset * s)};
    case LauncherPanelKind::list:
    case LauncherPanelKind::displayChooser:
        // The chooser is centred in V shrunk by 12 on every side: the same centre.
        return centred;
    case LauncherPanelKind::waiting: {
        const double insetMinY = v.minY() + waitingInset * s;
        return {v.midX() - size.width / 2, insetMinY + waitingAboveInset * s};
    }
    }
    return centred;
}

Point origin(LauncherPanelKind kind, const Rect &visibleFrame, const Size &size,
             const std::optional<LauncherPosition> &saved, double scale)
{
    switch (kind) {
    case LauncherPanelKind::icon:
    case LauncherPanelKind::list: {
        const Point start = saved ? LauncherPlacement::origin(*saved, size, visibleFrame)
                                  : defaultOrigin(kind, visibleFrame, size, scale);
        return LauncherPlacement::constrained(start, size, visibleFrame);
    }
    case LauncherPanelKind::displayChooser:
    case LauncherPanelKind::waiting:
        return defaultOrigin(kind, visibleFrame, size, scale);
    }
    return defaultOrigin(kind, visibleFrame, size, scale);
}

double cornerRadius(LauncherPanelKind kind)
{
    switch (kind) {
    case LauncherPanelKind::icon:
        return 18;
    case LauncherPanelKind::list:
    case LauncherPanelKind::waiting:
        return 14;
    case LauncherPanelKind::displayChooser:
        // The chooser draws its own rounded background; without a compositor the corners outside
        // it would show, so the window is cut to the same radius.
        return 18;
    }
    return 0;
}

bool acceptsKeys(LauncherPanelKind kind)
{
    return kind == LauncherPanelKind::list || kind == LauncherPanelKind::displayChooser;
}

} // namespace vantrel::LauncherPanelLayout
