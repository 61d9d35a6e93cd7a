// RandR 1.5 monitors: number, stable key, name, frame, and a work area per monitor from struts.
#include "platform/x11/X11Monitors.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/randr.h>

#include <algorithm>

namespace vantrel::x11 {

namespace {

// Fixed namespace of the project's name-based display UUIDs.
const QUuid displayNamespace(QStringLiteral("{4d56edaf-3820-4728-90cf-ed5dd668ec66}"));

// Whether [a0, a1) and [b0, b1) overlap.
bool overlaps(double a0, double a1, double b0, double b1)
{
    // Ranges that merely touch don't overlap: [0, 1920) and [1920, 3840) fail at 1920 < 1920.
    return a0 < b1 && b0 < a1;
}

} // namespace

// The values come in the order of _NET_WM_STRUT_PARTIAL: four depths (left, right, top, bottom),
// then a start and end for each edge. Fewer than 12 values give no strut; extra ones are ignored.
std::optional<Strut> Strut::fromPartial(std::span<const std::uint32_t> v)
{
    if (v.size() < 12)
        return std::nullopt;
    return Strut{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

// The older form has only the four depths, so each band runs along its whole edge: on a 1920x1080
// screen, 0 to 1079 at the sides and 0 to 1919 at top and bottom.
std::optional<Strut> Strut::fromFull(std::span<const std::uint32_t> v, std::uint32_t screenWidth,
                                     std::uint32_t screenHeight)
{
    // A zero size is refused because the subtraction below would wrap around.
    if (v.size() < 4 || screenWidth == 0 || screenHeight == 0)
        return std::nullopt;
    const std::uint32_t lastX = screenWidth - 1, lastY = screenHeight - 1;
    return Strut{v[0], v[1], v[2], v[3], 0, lastY, 0, lastY, 0, lastX, 0, lastX};
}

// Strut depths count from the edges of the whole screen, not of a monitor. On a 3840x1080 screen
// with two 1920-wide monitors, a bottom strut of 40 spanning x 1920 to 3839 cuts the right
// monitor's bottom to 1040 and leaves the left one alone.
Rect workAreaOf(const Rect &monitor, std::uint32_t screenWidth, std::uint32_t screenHeight,
                std::span<const Strut> struts)
{
    double left = monitor.minX(), right = monitor.maxX(), top = monitor.minY(), bottom = monitor.maxY();
    const double width = screenWidth, height = screenHeight;
    // A strut counts only if both its depth and its band reach into the monitor. Struts on one
    // edge don't add up: the deepest wins. The band end is widened to double before adding 1, so
    // the largest 32-bit value can't wrap.
    for (const Strut &s : struts) {
        // Band ends are inclusive pixel indices.
        if (s.left > 0 && overlaps(0, s.left, monitor.minX(), monitor.maxX())
            && overlaps(s.leftStartY, double(s.leftEndY) + 1, monitor.minY(), monitor.maxY()))
            left = std::max(left, double(s.left));
        // Depths at the right and bottom are turned into coordinates by subtracting them from the
        // screen size, in double, so an oversized strut gives a negative number instead of
        // wrapping.
        if (s.right > 0 && overlaps(width - s.right, width, monitor.minX(), monitor.maxX())
            && overlaps(s.rightStartY, double(s.rightEndY) + 1, monitor.minY(), monitor.maxY()))
            right = std::min(right, width - s.right);
        if (s.top > 0 && overlaps(0, s.top, monitor.minY(), monitor.maxY())
            && overlaps(s.topStartX, double(s.topEndX) + 1, monitor.minX(), monitor.maxX()))
            top = std::max(top, double(s.top));
        if (s.bottom > 0 && overlaps(height - s.bottom, height, monitor.minY(), monitor.maxY())
            && overlaps(s.bottomStartX, double(s.bottomEndX) + 1, monitor.minX(), monitor.maxX()))
            bottom = std::min(bottom, height - s.bottom);
    }
    // Struts that would leave nothing are all disregarded: left 1000 and right 1000 on a 1920-wide
    // monitor would give 1000 to 920.
    if (right <= left || bottom <= top)
        return monitor;
    return {left, top, right - left, bottom - top};
}

// Derives a strut from the part of the reported work area that the clients' struts don't account
// for. Empty when there is no such part.
std::optional<Strut> windowManagerStrut(const Rect &reported, std::uint32_t screenWidth, std::uint32_t screenHeight,
                                        std::span<const Strut> clientStruts)
{
    // Written as a negated comparison so that NaN is refused too.
    if (screenWidth == 0 || screenHeight == 0 || !(reported.width > 0) || !(reported.height > 0))
        return std::nullopt;
    // The deepest client strut per edge explains that much of the reserved space.
    std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
    for (const Strut &s : clientStruts) {
        left = std::max(left, s.left);
        right = std::max(right, s.right);
        top = std::max(top, s.top);
        bottom = std::max(bottom, s.bottom);
    }
    const double width = screenWidth, height = screenHeight;
    // On a 1080-high screen with the work area ending at 1050, 30 are reserved: with no client
    // strut the band is 30, with a client strut of 30 it is 0. More than a quarter of the screen,
    // here above 270, is not taken for a panel. The band is the full reserved depth, not the
    // excess, because workAreaOf takes the deepest strut rather than a sum.
    const auto band = [](double reserved, std::uint32_t explained, double edge) -> std::uint32_t {
        if (!(reserved > explained) || reserved > edge / 4)
            return 0;
        return std::uint32_t(reserved);
    };
    // The order left, right, top, bottom is the one fromFull reads.
    const std::uint32_t values[] = {band(reported.minX(), left, width), band(width - reported.maxX(), right, width),
                                    band(reported.minY(), top, height), band(height - reported.maxY(), bottom, height)};
    if (values[0] == 0 && values[1] == 0 && values[2] == 0 && values[3] == 0)
        return std::nullopt;
    return Strut::fromFull(values, screenWidth, screenHeight);
}

// A name-based UUID is the same for the same input, so a monitor with an EDID keeps its key on any
// connector, while one without is tied to its name. Changing the namespace or the prefix would
// change the keys.
QUuid monitorUuid(const QByteArray &edid, const QString &name)
{
    if (!edid.isEmpty())
        return QUuid::createUuidV5(displayNamespace, edid);
    return QUuid::createUuidV5(displayNamespace, QByteArray("monitor:") + name.toUtf8());
}

// Takes the name from the EDID base block, which must be complete (128 bytes). Empty when it has
// no name descriptor.
QString edidProductName(const QByteArray &edid)
{
    if (edid.size() < 128)
        return {};
    // Four descriptors of 18 bytes start at 54, 72, 90 and 108; the last ends at 126, so every
    // read stays inside the block.
    for (int offset = 54; offset + 18 <= 126; offset += 18) {
        const auto *d = reinterpret_cast<const unsigned char *>(edid.constData() + offset);
        if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0xFC) {
            // The text fills the 13 bytes after the 5-byte header and ends early at a line feed.
            QByteArray text(reinterpret_cast<const char *>(d + 5), 13);
            const int end = text.indexOf('\n');
            if (end >= 0)
                text.truncate(end);
            // Printable ASCII only: this comes from the monitor's firmware.
            QString name;
            for (char c : text)
                if (c >= 0x20 && c < 0x7f)
                    name += QLatin1Char(c);
            return name.trimmed();
        }
    }
    return {};
}

// Expects the EDID, name and connector to be filled in. Identical monitors can report the same
// EDID, so those sharing one get the connector mixed into their key; a monitor's key therefore
// differs depending on whether its twin is connected.
void assignDisplayKeys(std::vector<Monitor> &monitors)
{
    for (Monitor &monitor : monitors) {
        // The count includes the monitor itself, hence more than 1.
        const bool shared =
            !monitor.edid.isEmpty() && std::count_if(monitors.begin(), monitors.end(), [&](const Monitor &other) {
                                           return other.edid == monitor.edid;
                                       }) > 1;
        if (!shared) {
            monitor.uuid = monitorUuid(monitor.edid, monitor.nameText);
            continue;
        }
        const QString place = monitor.connector.isEmpty() ? monitor.nameText : monitor.connector;
        monitor.uuid = QUuid::createUuidV5(displayNamespace, monitor.edid + QByteArray("connector:") + place.toUtf8());
    }
}

// Reads in up to three batches, each sending its requests before waiting: geometry and monitors,
// then names and EDIDs, then connectors if EDIDs repeat.
std::vector<Monitor> readMonitors(XcbConnection &connection, std::span<const Strut> clientStruts,
                                  std::optional<Rect> reportedWorkArea)
{
    xcb_connection_t *c = connection.get();
    Reply<&xcb_get_geometry_reply> rootGeometry(c, xcb_get_geometry(c, connection.root()));
    Reply<&xcb_randr_get_monitors_reply> monitorsReply;
    if (connection.hasMonitors())
        monitorsReply = {c, xcb_randr_get_monitors(c, connection.root(), 1)};

    connection.countRoundTrip();
    // The root's current geometry is preferred, as the size in the connection setup doesn't follow
    // later RandR resizes.
    const std::uint32_t screenWidth = rootGeometry ? rootGeometry->width : connection.screen()->width_in_pixels;
    const std::uint32_t screenHeight = rootGeometry ? rootGeometry->height : connection.screen()->height_in_pixels;
    std::vector<Strut> struts(clientStruts.begin(), clientStruts.end());
    // WORKAROUND: icewm's task bar and fluxbox's toolbar are drawn by the window manager and
    // have no strut: only the reported work area shows the band they take.
    if (reportedWorkArea) {
        if (const auto own = windowManagerStrut(*reportedWorkArea, screenWidth, screenHeight, clientStruts))
            struts.push_back(*own);
    }

    std::vector<Monitor> monitors;
    // Without RandR monitors the whole screen stands as one primary monitor.
    if (!monitorsReply) {
        Monitor whole;
        whole.name = 1;
        whole.nameText = QStringLiteral("screen");
        whole.primary = true;
        whole.frame = Rect(0, 0, screenWidth, screenHeight);
        whole.workArea = workAreaOf(whole.frame, screenWidth, screenHeight, struts);
        whole.uuid = monitorUuid({}, whole.nameText);
        whole.localizedName = whole.nameText;
        monitors.push_back(whole);
        return monitors;
    }

    struct Pending {
        Reply<&xcb_get_atom_name_reply> name;
        std::vector<Reply<&xcb_randr_get_output_property_reply>> edids;
        std::vector<xcb_randr_output_t> outputs;
    };
    // pending[i] belongs to monitors[i], so `monitors` must not be reordered until the last use of
    // `pending`.
    std::vector<Pending> pending;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitorsReply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t *info = it.data;
        Monitor monitor;
        monitor.name = info->name;
        monitor.primary = info->primary;
        monitor.frame = Rect(info->x, info->y, info->width, info->height);
        monitor.workArea = workAreaOf(monitor.frame, screenWidth, screenHeight, struts);
        monitors.push_back(monitor);
        Pending p{{c, xcb_get_atom_name(c, info->name)}, {}, {}};
        const xcb_randr_output_t *outputs = xcb_randr_monitor_info_outputs(info);
        for (int i = 0; i < xcb_randr_monitor_info_outputs_length(info); ++i) {
            p.outputs.push_back(outputs[i]);
            // The length is in 4-byte units: up to 1024 bytes.
            p.edids.emplace_back(
                c, xcb_randr_get_output_property(c, outputs[i], connection.atoms().EDID, XCB_ATOM_ANY, 0, 256, 0, 0));
        }
        pending.push_back(std::move(p));
    }
    if (!pending.empty())
        connection.countRoundTrip();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        Monitor &monitor = monitors[i];
        if (const auto *name = pending[i].name.get())
            monitor.nameText = QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
        for (auto &edid : pending[i].edids) {
            const auto *reply = edid.get();
            // Only byte data with a full base block is accepted; the first output that has it
            // provides the monitor's EDID.
            if (!reply || reply->format != 8 || reply->num_items < 128)
                continue;
            monitor.edid = QByteArray(reinterpret_cast<const char *>(xcb_randr_get_output_property_data(reply)),
                                      int(reply->num_items));
            break;
        }
        const QString product = edidProductName(monitor.edid);
        monitor.localizedName = product.isEmpty() ? monitor.nameText : product;
    }
    // Connector names are needed only to tell monitors with one EDID apart.
    std::vector<std::pair<std::size_t, Reply<&xcb_randr_get_output_info_reply>>> connectors;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // This must stay the same test as in assignDisplayKeys, which reads the connector for
        // exactly these monitors.
        const bool shared =
            !monitors[i].edid.isEmpty() && std::count_if(monitors.begin(), monitors.end(), [&](const Monitor &m) {
                                               return m.edid == monitors[i].edid;
                                           }) > 1;
        if (shared && !pending[i].outputs.empty())
            connectors.emplace_back(i,
                                    Reply<&xcb_randr_get_output_info_reply>(
                                        c, xcb_randr_get_output_info(c, pending[i].outputs.front(), XCB_CURRENT_TIME)));
    }
    for (auto &[i, reply] : connectors) {
        if (const auto *info = reply.get())
            monitors[i].connector =
                QString::fromLatin1(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info)),
                                    xcb_randr_get_output_info_name_length(info));
    }
    if (!connectors.empty())
        connection.countRoundTrip();
    // Runs once the connectors are known. Reordering comes after it, when the indices shared with
    // `pending` and `connectors` are no longer needed.
    assignDisplayKeys(monitors);
    // The RandR primary first, else keep the server's first; the rest in server order.
    std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor &m) { return m.primary; });
    return monitors;
}

} // namespace vantrel::x11
