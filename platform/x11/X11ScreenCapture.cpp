// Window images through Composite: only the windows asked for are redirected, only while a grid
// holds them, and a running compositing manager's off-screen copies are read as they are.
#include "platform/x11/X11ScreenCapture.h"

#include "platform/x11/X11AreaScale.h"
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11ImageBlock.h"
#include "platform/x11/X11ManagerSelection.h"
#include "platform/x11/X11ShmSegment.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/X11WindowController.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include "core/runtime/Sleep.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <QByteArray>
#include <QSize>
#include <QSysInfo>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace vantrel::x11 {

namespace {

constexpr int maximumTreeDepth = 16;
// Bytes of fresh memory touched between two looks for the server's answer.
constexpr std::size_t touchStep = std::size_t(64) << 10;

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

// The QImage format of a Z-pixmap image of this depth, or Invalid when the server's pixels are
// not 32-bit words in this machine's byte order or fewer than the size needs.
QImage::Format imageFormat(const xcb_setup_t *setup, std::uint8_t depth, std::size_t bytes, int width, int height)
{
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const bool serverLittleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (bitsPerPixel(setup, depth) != 32 || (depth != 24 && depth != 32) || littleEndian != serverLittleEndian
        || bytes < std::size_t(width) * 4 * std::size_t(height))
        return QImage::Format_Invalid;
    return depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// The image reads the reply's pixels in place and frees the reply when it goes.
QImage imageFromReply(const xcb_setup_t *setup, Reply<&xcb_get_image_reply> &reply, int width, int height)
{
    if (!reply)
        return {};
    const QImage::Format format =
        imageFormat(setup, reply->depth, std::size_t(xcb_get_image_data_length(reply.get())), width, height);
    if (format == QImage::Format_Invalid)
        return {};
    xcb_get_image_reply_t *owned = reply.release();
    return QImage(xcb_get_image_data(owned), width, height, qsizetype(width) * 4, format, freeReply, owned);
}

// The window cache's rectangles hold whole pixels.
QRect toQRect(const Rect &r)
{
    return QRect(int(r.x), int(r.y), int(r.width), int(r.height));
}

CaptureError notAvailable()
{
    return CaptureError("The window is not available for capture.");
}

// Runs the release when the last copy of a capture hold goes.
struct CaptureHoldHandle final {
    std::function<void()> release;
    ~CaptureHoldHandle() { release(); }
};

} // namespace

X11ScreenCapture::X11ScreenCapture(XcbConnection &connection, X11WindowCache &windows, X11Displays &displays,
                                   Executor &executor)
    : m_connection(connection), m_windows(windows), m_displays(displays), m_executor(executor)
{
    xcb_connection_t *c = connection.get();
    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_damage_id);
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_extension_data(c, &xcb_xfixes_id); // follows the compositing manager's selection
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
    m_manager = std::make_unique<X11ManagerSelection>(connection, atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE));
    m_composite = hasComposite && compositeVersion
                  && (compositeVersion->major_version > 0 || compositeVersion->minor_version >= 2);
    m_damage = hasDamage && damageVersion && damageVersion->major_version >= 1;
    if (m_damage)
        m_damageEventBase = damage->first_event;
    m_shm = std::make_unique<X11ShmSegment>(connection);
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
    return m_manager->isOwned();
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
    if (m_holds > 0 && --m_holds == 0) {
        m_prepared.clear();
        m_pending.reset();
        ++m_generation;
        endRedirections();
        // A closed launcher keeps no pixels; a grid opened soon after (the next application's)
        // reuses the segment rather than attach and touch a new one.
        const std::weak_ptr<bool> alive = m_alive;
        m_shmRelease = ScopedTimer(m_executor, m_executor.scheduleAfter(shmKeepSeconds, [this, alive] {
            const std::shared_ptr<bool> living = alive.lock();
            if (living && *living && m_holds == 0)
                m_shm->release();
        }));
    }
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
    Redirection &redirection = found->second;
    redirection.damaged = true;
    redirection.lastSequence = notify.sequence;
    redirection.lastDamageTime = notify.timestamp;
    m_lastDamageTime = notify.timestamp;
    // The client draws only inside its own window, after the grab around its redirection ended
    // (the sequence says which of our requests the server had handled when the drawing came); the
    // window manager's and the server's painting of the frame reaches past it.
    const QRect area(notify.area.x, notify.area.y, notify.area.width, notify.area.height);
    const bool byClient = std::int16_t(std::uint16_t(notify.sequence - redirection.clientsFrom)) >= 0
                          && redirection.clientArea.contains(area);
    if (byClient && redirection.undrawn && !redirection.undrawn->isEmpty()) {
        *redirection.undrawn -= area;
        if (redirection.undrawn->isEmpty() && m_drawnWake)
            m_drawnWake->request_stop();
    }
}

bool X11ScreenCapture::damagedSince(xcb_window_t frame, std::uint32_t sequence) const
{
    const auto found = m_redirected.find(frame);
    if (found == m_redirected.end() || !found->second.damaged)
        return false;
    // An event carries the low 16 bits of the last request the server had handled when it was
    // made: from this one on, the drawing came after that request.
    return std::int16_t(std::uint16_t(found->second.lastSequence - std::uint16_t(sequence))) >= 0;
}

void X11ScreenCapture::readAgainIfDrawn(Shot &shot)
{
    if (shot.failure || !damagedSince(shot.frame, shot.readSequence))
        return;
    std::vector<Shot *> again{&shot};
    // A failed read leaves the first image as it was.
    readPixels(again);
    if (shot.failure && !shot.image.isNull())
        shot.failure.reset();
}

Task<void> X11ScreenCapture::prepareCaptures(std::vector<CaptureRequest> requests)
{
    m_prepared.clear();
    m_pending.reset();
    // Without a grid holding them nothing would be kept for its cards.
    if (m_holds == 0)
        co_return;
    std::vector<Shot> shots;
    for (const CaptureRequest &request : requests) {
        if (request.width > 0 && request.height > 0)
            shots.emplace_back(request);
    }
    const std::vector<Shot *> covered = startBatch(shots);
    auto pending = std::make_shared<PendingContent>();
    for (Shot &shot : shots) {
        if (std::find(covered.begin(), covered.end(), &shot) != covered.end()) {
            pending->frames.push_back(shot.frame);
            pending->windows.push_back(std::move(shot));
        } else if (!shot.failure) {
            m_prepared[shot.request.windowNumber] = std::move(shot.image);
        }
    }
    // Their clients draw what was covered meanwhile: the first card that asks waits for them.
    if (!pending->windows.empty())
        m_pending = std::move(pending);
}

void X11ScreenCapture::redirect(xcb_window_t frame, bool watchDamage)
{
    xcb_connection_t *c = m_connection.get();
    Redirection redirection;
    // While the server is held no client draws: the backgrounds the redirection makes the server
    // paint are reported before the grab's end, every client's drawing after it. Held for one
    // window at a time, so the other programs wait for no more than that.
    std::optional<ServerGrab> grab;
    if (watchDamage) {
        grab.emplace(c);
        redirection.damage = xcb_generate_id(c);
        // Every drawing reported, with the request it followed, only while the batch waits.
        xcb_damage_create(c, redirection.damage, frame, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    }
    // Automatic redirection: the server keeps showing the window and also keeps its whole image,
    // so covered parts can be read. The server ends it with the connection.
    xcb_composite_redirect_window(c, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    if (grab)
        redirection.clientsFrom = std::uint16_t(grab->release());
    m_redirected.emplace(frame, redirection);
}

std::optional<QRegion> X11ScreenCapture::coveredPart(const std::vector<const WindowInfo *> &stacking,
                                                     xcb_window_t client) const
{
    const xcb_screen_t *screen = m_connection.screen();
    const auto own =
        std::find_if(stacking.begin(), stacking.end(), [&](const WindowInfo *w) { return w->id == client; });
    if (own == stacking.end())
        return std::nullopt;
    const QRect frame = toQRect((*own)->frame);
    QRegion covered = QRegion(frame) - QRegion(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // Windows above it, topmost first.
    for (auto above = stacking.begin(); above != own; ++above) {
        if (!(*above)->minimized && !(*above)->onOtherDesktop)
            covered += toQRect((*above)->frame) & frame;
    }
    return covered;
}

void X11ScreenCapture::followDrawing(const std::vector<Shot *> &covered)
{
    for (const Shot *shot : covered) {
        const auto found = m_redirected.find(shot->frame);
        if (found == m_redirected.end() || !shot->covered || shot->failure)
            continue;
        // Only the client's own area: the frame's decorations may be the server's backgrounds.
        found->second.clientArea = shot->clientArea.translated(-shot->origin);
        found->second.undrawn = (*shot->covered & shot->clientArea).translated(-shot->origin);
    }
}

Task<void> X11ScreenCapture::waitForContent(std::vector<xcb_window_t> frames)
{
    using namespace std::chrono;
    if (frames.empty())
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const auto deadline = steady_clock::now() + milliseconds(contentWaitMs);
    // Quiet time goes by the server's clock: drawing reported while the batch was reading may
    // have ended long before its report was handled.
    const xcb_timestamp_t serverNow = m_connection.serverTime(contentWaitMs);
    const auto anchor = steady_clock::now();
    for (;;) {
        m_connection.dispatchPending();
        const auto since = std::uint32_t(duration_cast<milliseconds>(steady_clock::now() - anchor).count());
        // Server timestamps wrap after 49 days; the difference of two recent ones does not.
        const auto quietSince = [&](xcb_timestamp_t last) {
            return std::max(std::int32_t(serverNow + since - last), 0);
        };
        bool ready = true;
        bool allDrawn = true;
        bool awaitsDrawing = false; // a window still to be drawn over, which wakes the wait
        int wait = 0;
        for (const xcb_window_t frame : frames) {
            const auto found = m_redirected.find(frame);
            if (found == m_redirected.end())
                continue;
            const Redirection &redirection = found->second;
            if (redirection.damaged && redirection.undrawn && redirection.undrawn->isEmpty()) {
                const int left = contentSettleMs - quietSince(redirection.lastDamageTime);
                ready = ready && left <= 0;
                wait = std::max(wait, left);
                continue;
            }
            allDrawn = false;
            awaitsDrawing = awaitsDrawing || (redirection.undrawn && !redirection.undrawn->isEmpty());
            const int left = redirection.damaged ? contentQuietMs - quietSince(m_lastDamageTime) : contentQuietMs;
            ready = ready && left <= 0;
            wait = std::max(wait, left);
        }
        if (ready) {
            m_lastContentWait = allDrawn ? ContentWait::drawn : ContentWait::quiet;
            break;
        }
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || m_connection.isLost()) {
            m_lastContentWait = ContentWait::timedOut;
            break;
        }
        // The main loop goes on meanwhile (it also reads the damage reports); the last drawing
        // over a covered area ends the sleep early.
        auto wake = std::make_shared<std::stop_source>();
        if (awaitsDrawing)
            m_drawnWake = wake;
        try {
            co_await sleepFor(m_executor, double(std::min<long long>(left, std::max(wait, 1))) / 1000.0,
                              wake->get_token());
        } catch (const Cancelled &) {
            // Only this wait's own stop source stops the sleep: a covered area was drawn.
        }
        if (!*alive)
            co_return;
        m_drawnWake.reset();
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

void X11ScreenCapture::findFrames(std::vector<Shot *> &shots)
{
    xcb_connection_t *c = m_connection.get();
    std::vector<xcb_window_t> current;
    for (const Shot *shot : shots)
        current.push_back(shot->request.windowNumber);
    std::vector<std::size_t> pending(shots.size());
    for (std::size_t i = 0; i < pending.size(); ++i)
        pending[i] = i;
    // One round trip per level of the tree for all of them together.
    for (int depth = 0; depth < maximumTreeDepth && !pending.empty(); ++depth) {
        std::vector<Reply<&xcb_query_tree_reply>> trees;
        for (const std::size_t i : pending)
            trees.emplace_back(c, xcb_query_tree(c, current[i]));
        m_connection.countRoundTrip();
        std::vector<std::size_t> deeper;
        for (std::size_t k = 0; k < pending.size(); ++k) {
            const std::size_t i = pending[k];
            Reply<&xcb_query_tree_reply> &tree = trees[k];
            if (!tree) {
                shots[i]->failure = notAvailable();
            } else if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) {
                shots[i]->frame = current[i];
            } else {
                current[i] = tree->parent;
                deeper.push_back(i);
            }
        }
        pending = std::move(deeper);
    }
    for (const std::size_t i : pending)
        shots[i]->failure = notAvailable();
    std::erase_if(shots, [](const Shot *shot) { return shot->failure.has_value(); });
}

std::vector<X11ScreenCapture::Shot *> X11ScreenCapture::startBatch(std::vector<Shot> &shots)
{
    std::vector<Shot *> live;
    for (Shot &shot : shots) {
        const WindowInfo *info = m_windows.window(shot.request.windowNumber);
        if (!info)
            shot.failure = notAvailable();
        else if (info->minimized)
            shot.failure = CaptureError("A minimized window cannot be captured.");
        else
            live.push_back(&shot);
        if (info)
            shot.clientArea = toQRect(info->client);
    }
    if (live.empty())
        return {};
    findFrames(live);
    // Followed by events since the launcher's panels first showed: no round trip of its own.
    const bool managerRuns = m_composite && compositingManagerRuns();
    // A running compositing manager keeps every window off screen already; otherwise the windows
    // nobody redirected yet are redirected together, while a hold asks to keep them. Only covered
    // ones wait for their clients, so only they report their drawing.
    std::vector<Shot *> covered;
    if (m_composite && !managerRuns && m_holds > 0) {
        const std::vector<const WindowInfo *> stacking = m_windows.windows();
        for (Shot *shot : live) {
            if (m_redirected.count(shot->frame))
                continue;
            shot->covered = coveredPart(stacking, shot->request.windowNumber);
            const bool watch = m_damage && (!shot->covered || !shot->covered->isEmpty());
            redirect(shot->frame, watch);
            if (watch)
                covered.push_back(shot);
        }
    }
    // Read at once: the server has drawn what it draws itself (the visible parts copied, the
    // backgrounds) before it answers. The covered parts may still wait for their clients, whose
    // drawing goes on while the others are read.
    readPixels(live);
    // The damage reports that came meanwhile are handled after this, so none is missed.
    followDrawing(covered);
    m_connection.flush();
    return covered;
}

void X11ScreenCapture::stopWatching(const std::vector<xcb_window_t> &frames)
{
    xcb_connection_t *c = m_connection.get();
    for (const xcb_window_t frame : frames) {
        const auto found = m_redirected.find(frame);
        if (found != m_redirected.end() && found->second.damage != XCB_NONE) {
            xcb_damage_destroy(c, found->second.damage);
            found->second.damage = XCB_NONE;
        }
    }
    m_connection.flush();
}

void X11ScreenCapture::readPixels(std::vector<Shot *> &shots)
{
    xcb_connection_t *c = m_connection.get();
    // A window read again is scaled into its first image where nothing else holds that; the
    // others' images come from one block.
    const auto reusable = [](const Shot &shot) {
        return shot.image.size() == QSize(shot.request.width, shot.request.height) && shot.image.isDetached();
    };
    std::size_t imageBytes = 0;
    for (const Shot *shot : shots) {
        if (!reusable(*shot))
            imageBytes += X11ImageBlock::bytesFor(shot->request.width, shot->request.height);
    }
    X11ImageBlock images(imageBytes);
    std::vector<Reply<&xcb_get_window_attributes_reply>> attributes;
    std::vector<Reply<&xcb_get_geometry_reply>> geometries;
    for (const Shot *shot : shots) {
        attributes.emplace_back(c, xcb_get_window_attributes(c, shot->frame));
        geometries.emplace_back(c, xcb_get_geometry(c, shot->frame));
    }
    // The server answers once it has redirected the batch's windows, the dearest part of a batch.
    awaitTouching(xcb_get_input_focus(c).sequence, images);
    m_connection.countRoundTrip();
    // The window's own pixmap holds its covered parts too; the window itself would give them
    // black. It has one only while redirected (by us or by a compositing manager), and it holds
    // the border around the window.
    struct Source {
        Shot *shot;
        int width;
        int height;
        int border;
        xcb_pixmap_t pixmap = XCB_NONE;
        VoidCheck named;
    };
    std::vector<Source> sources;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (!attributes[i] || !geometries[i]) {
            shots[i]->failure = notAvailable();
            continue;
        }
        // An unmapped (minimized) window has no image: the server would answer BadMatch.
        if (attributes[i]->map_state != XCB_MAP_STATE_VIEWABLE) {
            shots[i]->failure = CaptureError("The window is not shown, so it cannot be captured.");
            continue;
        }
        Source source{shots[i], geometries[i]->width, geometries[i]->height, geometries[i]->border_width, XCB_NONE, {}};
        shots[i]->origin =
            QPoint(geometries[i]->x + geometries[i]->border_width, geometries[i]->y + geometries[i]->border_width);
        if (m_composite) {
            source.pixmap = xcb_generate_id(c);
            source.named = VoidCheck(c, xcb_composite_name_window_pixmap_checked(c, shots[i]->frame, source.pixmap));
        }
        largest = std::max(largest, std::size_t(source.width) * std::size_t(source.height) * 4);
        sources.push_back(std::move(source));
    }
    const bool shared = usesSharedMemory() && m_shm->reserve(largest);
    const xcb_setup_t *setup = xcb_get_setup(c);
    // Plain replies are asked for all at once; shared memory holds one image at a time.
    std::vector<Reply<&xcb_get_image_reply>> replies;
    if (!shared) {
        for (const Source &source : sources) {
            const xcb_drawable_t drawable = source.pixmap != XCB_NONE ? source.pixmap : source.shot->frame;
            const int offset = source.pixmap != XCB_NONE ? source.border : 0;
            const xcb_get_image_cookie_t cookie =
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, std::int16_t(offset), std::int16_t(offset),
                              std::uint16_t(source.width), std::uint16_t(source.height), ~0u);
            source.shot->readSequence = cookie.sequence;
            replies.emplace_back(c, cookie);
        }
        m_connection.countRoundTrip();
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        Source &source = sources[i];
        QImage image;
        if (shared && source.pixmap != XCB_NONE)
            image = readShared(*source.shot, source.pixmap, source.border, source.width, source.height, images);
        // Asked after a read sent behind it, the name's check costs no round trip of its own.
        const bool named = source.pixmap != XCB_NONE && source.named.errorCode() == 0;
        // Not redirected after all (the name failed): what the window shows on screen.
        if (shared) {
            if (image.isNull())
                image = readShared(*source.shot, source.shot->frame, 0, source.width, source.height, images);
        } else {
            if (named || source.pixmap == XCB_NONE)
                image = imageFromReply(setup, replies[i], source.width, source.height);
            if (image.isNull() && source.pixmap != XCB_NONE) {
                const xcb_get_image_cookie_t cookie =
                    xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, source.shot->frame, 0, 0, std::uint16_t(source.width),
                                  std::uint16_t(source.height), ~0u);
                source.shot->readSequence = cookie.sequence;
                Reply<&xcb_get_image_reply> onScreen(c, cookie);
                m_connection.countRoundTrip();
                image = imageFromReply(setup, onScreen, source.width, source.height);
            }
        }
        if (named)
            xcb_free_pixmap(c, source.pixmap);
        if (image.isNull()) {
            source.shot->failure = CaptureError("The window could not be captured.");
            continue;
        }
        const CaptureRequest &request = source.shot->request;
        if (image.size() == QSize(request.width, request.height) && !shared) {
            source.shot->image = image;
            continue;
        }
        // Scaled once, straight from what the server sent (the shared segment is reused at once).
        QImage &scaled = source.shot->image;
        if (!reusable(*source.shot) || scaled.format() != image.format())
            scaled = images.take(request.width, request.height, image.format());
        if (image.size() == scaled.size()) {
            for (int y = 0; y < image.height(); ++y)
                std::memcpy(scaled.scanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
        } else {
            scaleByArea(image, scaled);
        }
    }
    m_connection.flush();
}

void X11ScreenCapture::awaitTouching(unsigned int sequence, X11ImageBlock &images)
{
    xcb_connection_t *c = m_connection.get();
    m_connection.flush();
    while (images.touchAhead(touchStep)) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(c, sequence, &reply, &error) != 0) {
            std::free(reply);
            std::free(error);
            return;
        }
    }
    xcb_discard_reply(c, sequence);
}

QImage X11ScreenCapture::readShared(Shot &shot, xcb_drawable_t drawable, int offset, int width, int height,
                                    X11ImageBlock &images)
{
    xcb_connection_t *c = m_connection.get();
    const xcb_shm_get_image_cookie_t cookie =
        xcb_shm_get_image(c, drawable, std::int16_t(offset), std::int16_t(offset), std::uint16_t(width),
                          std::uint16_t(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_shm->id(), 0);
    shot.readSequence = cookie.sequence;
    // Its answer follows the marker's: the image is read once the marker is.
    awaitTouching(xcb_get_input_focus(c).sequence, images);
    Reply<&xcb_shm_get_image_reply> reply(c, cookie);
    m_connection.countRoundTrip();
    if (!reply)
        return {};
    const QImage::Format format = imageFormat(xcb_get_setup(c), reply->depth, std::size_t(reply->size), width, height);
    if (format == QImage::Format_Invalid)
        return {};
    // A view of the segment, valid until the next read into it.
    return QImage(m_shm->data(), width, height, qsizetype(width) * 4, format);
}

std::size_t X11ScreenCapture::preparedCount() const
{
    return m_prepared.size() + (m_pending ? m_pending->windows.size() : 0);
}

std::size_t X11ScreenCapture::sharedMemoryBytes() const
{
    return m_shm->size();
}

bool X11ScreenCapture::usesSharedMemory()
{
    return m_shmAllowed && m_shm->isAvailable();
}

Task<QImage> X11ScreenCapture::captureWindow(std::uint32_t windowNumber, int width, int height)
{
    if (width <= 0 || height <= 0)
        throw CaptureError("The requested image size is empty.");
    const WindowInfo *info = m_windows.window(windowNumber);
    if (!info)
        throw notAvailable();
    if (info->minimized)
        throw CaptureError("A minimized window cannot be captured.");
    // Taken moments ago by its grid's batch; a card takes it once.
    const auto prepared = m_prepared.find(windowNumber);
    if (prepared != m_prepared.end()) {
        QImage image = std::move(prepared->second);
        m_prepared.erase(prepared);
        if (image.size() == QSize(width, height))
            co_return image;
    }
    const std::shared_ptr<bool> alive = m_alive;
    if (const std::shared_ptr<PendingContent> pending = m_pending) {
        const auto asked = std::find_if(pending->windows.begin(), pending->windows.end(), [&](const Shot &window) {
            return window.request.windowNumber == windowNumber && window.request.width == width
                   && window.request.height == height;
        });
        if (asked != pending->windows.end()) {
            Shot shot = std::move(*asked);
            pending->windows.erase(asked);
            const std::uint64_t generation = m_generation;
            if (!pending->waited)
                co_await waitForContent(pending->frames);
            else
                // The rest are read one per turn of the main loop, which draws the cards given
                // their images meanwhile.
                co_await sleepFor(m_executor, 0, {});
            if (!*alive || generation != m_generation)
                throw CaptureError("The window's grid closed before it was read.");
            if (!pending->waited) {
                pending->waited = true;
                stopWatching(pending->frames);
            }
            readAgainIfDrawn(shot);
            if (shot.failure)
                throw *shot.failure;
            co_return std::move(shot.image);
        }
    }
    // Without a hold the capture keeps nothing after it.
    const std::shared_ptr<void> hold = holdCaptures();
    std::vector<Shot> shots;
    shots.emplace_back(CaptureRequest{windowNumber, width, height});
    std::vector<Shot *> covered = startBatch(shots);
    if (!covered.empty()) {
        const std::vector<xcb_window_t> frames{covered.front()->frame};
        co_await waitForContent(frames);
        if (!*alive)
            throw notAvailable();
        stopWatching(frames);
        readAgainIfDrawn(*covered.front());
    }
    if (shots.front().failure)
        throw *shots.front().failure;
    co_return std::move(shots.front().image);
}

} // namespace vantrel::x11
