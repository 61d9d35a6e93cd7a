// Window images through Composite: only the windows asked for are redirected, only while a grid
// holds them, and a running compositing manager's off-screen copies are read as they are.
#include "platform/x11/X11ScreenCapture.h"

#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/composite.h>
#include <xcb/damage.h>

#include <QByteArray>
#include <QSysInfo>

#include <algorithm>
#include <cstdlib>
#include <functional>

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

// Runs the release when the last copy of a capture hold goes.
struct CaptureHoldHandle final {
    std::function<void()> release;
    ~CaptureHoldHandle() { release(); }
};

} // namespace

X11ScreenCapture::X11ScreenCapture(XcbConnection &connection, X11WindowCache &windows, X11Displays &displays)
    : m_connection(connection), m_windows(windows), m_displays(displays)
{
    xcb_connection_t *c = connection.get();
    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_damage_id);
    const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c, &xcb_composite_id);
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    connection.countRoundTrip();
    const bool hasComposite = composite && composite->present;
    const bool hasDamage = damage && damage->present;
    // One round trip for the three answers, one for the extensions before them.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(connection.screenNumber());
    Reply<&xcb_intern_atom_reply> atom(c,
                                       xcb_intern_atom(c, 0, std::uint16_t(selection.size()), selection.constData()));
    Reply<&xcb_composite_query_version_reply> compositeVersion;
    if (hasComposite)
        compositeVersion = Reply<&xcb_composite_query_version_reply>(c, xcb_composite_query_version(c, 0, 4));
    Reply<&xcb_damage_query_version_reply> damageVersion;
    if (hasDamage)
        damageVersion = Reply<&xcb_damage_query_version_reply>(c, xcb_damage_query_version(c, 1, 1));
    connection.countRoundTrip();
    if (atom)
        m_managerSelection = atom->atom;
    m_composite = hasComposite && compositeVersion
                  && (compositeVersion->major_version > 0 || compositeVersion->minor_version >= 2);
    m_damage = hasDamage && damageVersion && damageVersion->major_version >= 1;
    if (m_damage)
        m_damageEventBase = damage->first_event;
    m_subscription = connection.subscribe([this](const xcb_generic_event_t &event) { handleEvent(event); });
}

X11ScreenCapture::~X11ScreenCapture()
{
    *m_alive = false;
    m_connection.unsubscribe(m_subscription);
    endRedirections();
}

bool X11ScreenCapture::compositingManagerRuns()
{
    if (m_managerSelection == XCB_ATOM_NONE)
        return false;
    xcb_connection_t *c = m_connection.get();
    Reply<&xcb_get_selection_owner_reply> owner(c, xcb_get_selection_owner(c, m_managerSelection));
    m_connection.countRoundTrip();
    return owner && owner->owner != XCB_WINDOW_NONE;
}

std::shared_ptr<void> X11ScreenCapture::holdCaptures()
{
    ++m_holds;
    std::weak_ptr<bool> alive = m_alive;
    auto handle = std::make_shared<CaptureHoldHandle>();
    handle->release = [this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (living && *living)
            release();
    };
    return handle;
}

void X11ScreenCapture::release()
{
    if (m_holds > 0 && --m_holds == 0)
        endRedirections();
}

void X11ScreenCapture::endRedirections()
{
    if (m_redirected.empty())
        return;
    xcb_connection_t *c = m_connection.get();
    // A window destroyed meanwhile took its redirection and damage along; the errors are ignored.
    for (const auto &[frame, redirection] : m_redirected) {
        if (redirection.damage != XCB_NONE)
            xcb_damage_destroy(c, redirection.damage);
        xcb_composite_unredirect_window(c, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    m_redirected.clear();
    m_connection.flush();
}

void X11ScreenCapture::handleEvent(const xcb_generic_event_t &event)
{
    if (!m_damage || (event.response_type & 0x7f) != m_damageEventBase + XCB_DAMAGE_NOTIFY)
        return;
    const auto &notify = reinterpret_cast<const xcb_damage_notify_event_t &>(event);
    const auto found = m_redirected.find(notify.drawable);
    if (found == m_redirected.end() || found->second.damage != notify.damage)
        return;
    found->second.damaged = true;
    m_lastDamage = std::chrono::steady_clock::now();
    // Re-armed, so the next paint is reported too.
    xcb_damage_subtract(m_connection.get(), notify.damage, XCB_NONE, XCB_NONE);
}

void X11ScreenCapture::prepare(xcb_window_t client, xcb_window_t frame)
{
    if (!m_composite || m_redirected.count(frame) || compositingManagerRuns())
        return;
    redirect(frame);
    m_connection.flush();
    // The server copies what is visible into the new image; only covered parts need the client.
    if (m_damage && isCovered(client))
        waitForContent({frame});
}

Task<void> X11ScreenCapture::prepareCaptures(std::vector<std::uint32_t> windowNumbers)
{
    if (!m_composite || m_holds == 0 || compositingManagerRuns())
        co_return;
    std::vector<xcb_window_t> covered;
    for (const std::uint32_t client : windowNumbers) {
        const WindowInfo *info = m_windows.window(client);
        if (!info || info->minimized)
            continue;
        const xcb_window_t frame = topLevel(client);
        if (frame == XCB_WINDOW_NONE || m_redirected.count(frame))
            continue;
        redirect(frame);
        if (m_damage && isCovered(client))
            covered.push_back(frame);
    }
    m_connection.flush();
    waitForContent(covered);
}

void X11ScreenCapture::redirect(xcb_window_t frame)
{
    xcb_connection_t *c = m_connection.get();
    Redirection redirection;
    if (m_damage) {
        redirection.damage = xcb_generate_id(c);
        xcb_damage_create(c, redirection.damage, frame, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    // Automatic redirection: the server keeps showing the window and also keeps its whole image,
    // so covered parts can be read. The server ends it with the connection.
    xcb_composite_redirect_window(c, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    m_redirected.emplace(frame, redirection);
}

bool X11ScreenCapture::isCovered(xcb_window_t client)
{
    const xcb_screen_t *screen = m_connection.screen();
    const Rect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const std::vector<const WindowInfo *> windows = m_windows.windows();
    const auto own = std::find_if(windows.begin(), windows.end(), [&](const WindowInfo *w) { return w->id == client; });
    if (own == windows.end())
        return true;
    const Rect frame = (*own)->frame;
    if (intersection(frame, root) != frame)
        return true;
    // Windows above it, topmost first.
    return std::any_of(windows.begin(), own, [&](const WindowInfo *w) {
        const Rect overlap = intersection(w->frame, frame);
        return !w->minimized && !w->onOtherDesktop && overlap.width > 0 && overlap.height > 0;
    });
}

void X11ScreenCapture::waitForContent(const std::vector<xcb_window_t> &frames)
{
    using namespace std::chrono;
    if (frames.empty())
        return;
    const auto deadline = steady_clock::now() + milliseconds(contentWaitMs);
    const auto painted = [&] {
        const bool all = std::all_of(frames.begin(), frames.end(), [&](xcb_window_t frame) {
            const auto found = m_redirected.find(frame);
            return found == m_redirected.end() || found->second.damaged;
        });
        return all && steady_clock::now() - m_lastDamage >= milliseconds(contentQuietMs);
    };
    while (!painted()) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || m_connection.isLost())
            break;
        m_connection.waitAndDispatch(int(std::min<long long>(left, contentQuietMs)));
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
    // It has one only while redirected (by us or by a compositing manager).
    xcb_get_image_reply_t *reply = nullptr;
    if (m_composite) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        VoidCheck named(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
        xcb_generic_error_t *error = nullptr;
        reply = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, width, height, ~0u),
                                    &error);
        m_connection.countRoundTrip();
        std::free(error);
        if (named.errorCode() == 0) {
            xcb_free_pixmap(c, pixmap);
            m_connection.flush();
        }
    }
    if (!reply) {
        xcb_generic_error_t *error = nullptr;
        reply = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
                                    &error);
        m_connection.countRoundTrip();
        std::free(error);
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
    // Without a hold the capture keeps nothing after it.
    const std::shared_ptr<void> hold = holdCaptures();
    prepare(windowNumber, window);
    const QImage image = grab(window);
    if (image.width() == width && image.height() == height)
        co_return image;
    co_return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace vantrel::x11
