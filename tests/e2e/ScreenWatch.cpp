// What a person sees of the launcher on the test desktop: screen changes as X events, and whether a list shows a
// selected row.
#include "tests/e2e/ScreenWatch.h"

#include "tests/x11support/X11Probe.h"

#include <xcb/damage.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace vantrel::test {

namespace {

// Rows are 44 points high and a selected one is tinted over most of the list's width; its name and
// icon cover part of some lines, so lines that are tinted over less than half count as well.
constexpr int tintedLinesOfARow = 16;
constexpr double lineShare = 0.4;

// A light pixel tinted towards blue, as the accent at a tenth or so over the light list background;
// neither the neutral greys and white of the list and the search field nor the full accent of a
// focus frame.
bool isSelectionTint(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    return low >= 150 && b > r && high - low >= 8 && high - low <= 70;
}

} // namespace

ScreenWatch::ScreenWatch(X11Probe &probe) : m_probe(probe)
{
    xcb_connection_t *c = probe.connection();
    xcb_damage_query_version_reply_t *version =
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr);
    if (!version)
        throw std::runtime_error("the X server has no DAMAGE extension");
    std::free(version);
    m_damage = xcb_generate_id(c);
    xcb_damage_create(c, m_damage, probe.root(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c);
}

ScreenWatch::~ScreenWatch()
{
    xcb_damage_destroy(m_probe.connection(), m_damage);
    xcb_flush(m_probe.connection());
}

void ScreenWatch::acknowledge()
{
    xcb_damage_subtract(m_probe.connection(), m_damage, XCB_NONE, XCB_NONE);
    xcb_flush(m_probe.connection());
}

bool ScreenWatch::showsSelectedRow(const Rect &area) const
{
    xcb_connection_t *c = m_probe.connection();
    const int width = int(area.width), height = int(area.height);
    if (width <= 0 || height <= 0)
        return false;
    xcb_get_image_reply_t *image =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_probe.root(), std::int16_t(area.x),
                                          std::int16_t(area.y), std::uint16_t(width), std::uint16_t(height), ~0u),
                            nullptr);
    if (!image)
        return false;
    const int length = xcb_get_image_data_length(image);
    const std::uint8_t *data = xcb_get_image_data(image);
    // Depth 24 in 32-bit pixels, blue first.
    const int stride = length / height;
    int tintedLines = 0;
    for (int y = 0; y < height && stride >= width * 4; ++y) {
        int tinted = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t *p = data + y * stride + x * 4;
            if (isSelectionTint(p[2], p[1], p[0]))
                ++tinted;
        }
        if (tinted >= width * lineShare)
            ++tintedLines;
    }
    std::free(image);
    return tintedLines >= tintedLinesOfARow;
}

} // namespace vantrel::test
