// What a person sees of the launcher on the test desktop: screen changes as X events, and whether a list shows a
// selected row.
#pragma once

#include "core/Geometry.h"

#include <xcb/xcb.h>

#include <cstdint>

namespace vantrel::test {

class X11Probe;

// Reports every change of the screen's contents to the probe's connection (XDamage on the root), so
// that X11Probe::waitFor wakes when a window is drawn, not only when one is mapped or moved.
class ScreenWatch final {
public:
    explicit ScreenWatch(X11Probe &probe);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // Marks everything drawn so far as seen, so the next drawing is reported again.
    void acknowledge();

    // Whether the area of the screen (root coordinates) shows a launcher list with a selected row:
    // a band at least a row high across most of the area, filled with the light accent tint the
    // list draws under its selection. An empty list, a loading list and the search field show none.
    bool showsSelectedRow(const Rect &area) const;

private:
    X11Probe &m_probe;
    std::uint32_t m_damage = 0;
};

} // namespace vantrel::test
