// Window images through Composite: top-level windows redirected from the start, so covered
// windows are captured whole; images scaled straight off the server's reply.
#include "platform/x11/X11ScreenCapture.h"

#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/composite.h>

#include <QSysInfo>

#include <cstdlib>

namespace vantrel::x11 {

namespace {

constexpr int maximumTreeDepth = 16;

void freeReply(void *reply)
{
    std::free(reply);
}

// Bits per pixel the server uses for images of this depth; 0 when it has no such format.
int bitsPerPixel(const xcb_setup_t *setup, std::uint8_t depth)
{
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

} // namespace

X11ScreenCapture::X11ScreenCapture(XcbConnection &connection, X11WindowCache &windows, X11Displays &displays)
    : m_connection(connection), m_windows(windows), m_displays(displays)
{
    xcb_connection_t *c = connection.get();
    const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c, &xcb_composite_id);
    if (!composite || !composite->present)
        return;
    Reply<&xcb_composite_query_version_reply> version(c, xcb_composite_query_version(c, 0, 4));
    connection.countRoundTrip();
    if (!version || (version->major_version == 0 && version->minor_version < 2))
        return;
    // Automatic redirection: the server keeps showing the windows and also keeps each one's
    // whole image, so covered parts can be read. It ends with the connection.
    xcb_composite_redirect_subwindows(c, connection.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    connection.flush();
    m_redirected = true;
}

X11ScreenCapture::~X11ScreenCapture()
{
    if (m_redirected) {
        xcb_composite_unredirect_subwindows(m_connection.get(), m_connection.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        m_connection.flush();
    }
}

Task<std::vector<CapturableWindow>> X11ScreenCapture::shareableWindows()
{
    const Point origin = m_displays.primaryOrigin();
    std::vector<CapturableWindow> list;
    for (const WindowInfo *info : m_windows.windows()) {
        CapturableWindow w;
        w.windowNumber = info->id;
        if (info->pid > 0)
            w.ownerPid = info->pid;
        w.title = info->title;
        w.frame = Rect(info->frame.x - origin.x, info->frame.y - origin.y, info->frame.width, info->frame.height);
        w.layer = isListedWindow(*info) ? 0 : 1;
        list.push_back(std::move(w));
    }
    co_return list;
}

xcb_window_t X11ScreenCapture::topLevel(xcb_window_t client)
{
    xcb_connection_t *c = m_connection.get();
    xcb_window_t window = client;
    for (int depth = 0; depth < maximumTreeDepth; ++depth) {
        Reply<&xcb_query_tree_reply> tree(c, xcb_query_tree(c, window));
        m_connection.countRoundTrip();
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

QImage X11ScreenCapture::grab(xcb_window_t window)
{
    xcb_connection_t *c = m_connection.get();
    Reply<&xcb_get_window_attributes_reply> attributes(c, xcb_get_window_attributes(c, window));
    Reply<&xcb_get_geometry_reply> geometry(c, xcb_get_geometry(c, window));
    m_connection.countRoundTrip();
    if (!attributes || !geometry)
        throw CaptureError("The window is not available for capture.");
    // An unmapped (minimized) window has no image: the server would answer BadMatch.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        throw CaptureError("The window is not shown, so it cannot be captured.");
    const std::uint16_t width = geometry->width;
    const std::uint16_t height = geometry->height;

    // The window's own pixmap holds its covered parts too; the window itself would give them black.
    xcb_drawable_t source = window;
    xcb_pixmap_t pixmap = XCB_NONE;
    VoidCheck named;
    if (m_redirected) {
        pixmap = xcb_generate_id(c);
        named = VoidCheck(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
        source = pixmap;
    }
    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *reply =
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, source, 0, 0, width, height, ~0u), &error);
    m_connection.countRoundTrip();
    std::free(error);
    if (m_redirected && named.errorCode() == 0) {
        xcb_free_pixmap(c, pixmap);
        m_connection.flush();
    }
    if (!reply)
        throw CaptureError("The window could not be captured.");

    const xcb_setup_t *setup = xcb_get_setup(c);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const bool serverLittleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const int depth = reply->depth;
    const int length = xcb_get_image_data_length(reply);
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    if (bitsPerPixel(setup, reply->depth) != 32 || (depth != 24 && depth != 32) || littleEndian != serverLittleEndian
        || qsizetype(length) < bytesPerLine * height) {
        std::free(reply);
        throw CaptureError("The window's pixel format is not supported.");
    }
    // The image reads the reply's pixels in place and frees the reply when it goes.
    return QImage(xcb_get_image_data(reply), width, height, bytesPerLine,
                  depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32, freeReply, reply);
}

Task<QImage> X11ScreenCapture::captureWindow(std::uint32_t windowNumber, int width, int height)
{
    if (width <= 0 || height <= 0)
        throw CaptureError("The requested image size is empty.");
    const WindowInfo *info = m_windows.window(windowNumber);
    if (!info)
        throw CaptureError("The window is not available for capture.");
    if (info->minimized)
        throw CaptureError("A minimized window cannot be captured.");
    const xcb_window_t window = topLevel(windowNumber);
    if (window == XCB_WINDOW_NONE)
        throw CaptureError("The window is not available for capture.");
    const QImage image = grab(window);
    if (image.width() == width && image.height() == height)
        co_return image;
    co_return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace vantrel::x11
