// The desktop's pixels as an image, read through plain xcb.
#include "tests/x11support/X11Picture.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace vantrel::test {

// Clips the area, fetches its pixels in one request and copies them into an image that owns its
// memory. Each failure gives a null image, so callers need one check.
QImage grabRoot(X11Probe &probe, QRect area)
{
    xcb_connection_t *c = probe.connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    // Clipping first lets a caller pass an oversized area for the whole screen; the server refuses
    // one that reaches past it.
    area &= QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (area.isEmpty())
        return {};
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), std::int16_t(area.x()), std::int16_t(area.y()),
                      std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    const auto *data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    QImage image;
    // The inner QImage only wraps the reply's buffer, so copy() must come before the free below. A
    // 100 by 50 area needs 20000 bytes.
    if (reply->depth == 24 && length >= area.width() * area.height() * 4)
        image = QImage(data, area.width(), area.height(), area.width() * 4, QImage::Format_RGB32).copy();
    std::free(reply);
    return image;
}

} // namespace vantrel::test
