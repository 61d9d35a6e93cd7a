// RandR 1.5 monitors: number, stable key, name, frame, and a work area per monitor from struts.
#pragma once

#include "core/Geometry.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;

// A panel's reserved band along one screen edge (_NET_WM_STRUT_PARTIAL), in root pixels.
struct Strut {
    std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
    std::uint32_t leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    std::uint32_t topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;

    // From the 12 values of _NET_WM_STRUT_PARTIAL.
    static std::optional<Strut> fromPartial(std::span<const std::uint32_t> values);
    // From the 4 values of _NET_WM_STRUT: each band spans its whole edge.
    static std::optional<Strut> fromFull(std::span<const std::uint32_t> values, std::uint32_t screenWidth,
                                         std::uint32_t screenHeight);
    friend bool operator==(const Strut &, const Strut &) = default;
};

// The monitor minus every strut band that overlaps it; the monitor itself when nothing is left.
Rect workAreaOf(const Rect &monitor, std::uint32_t screenWidth, std::uint32_t screenHeight,
                std::span<const Strut> struts);

// The bands a window manager keeps for panels it draws itself (no client, so no strut to read):
// what its one-rectangle _NET_WORKAREA leaves out beyond the clients' struts, each band along
// its whole screen edge. None when the clients' struts explain it all; bands thicker than a
// quarter of the screen are not believed.
std::optional<Strut> windowManagerStrut(const Rect &reported, std::uint32_t screenWidth, std::uint32_t screenHeight,
                                        std::span<const Strut> clientStruts);

// The display key: a name-based UUID from the EDID when there is one, else from the monitor name.
QUuid monitorUuid(const QByteArray &edid, const QString &name);
// The monitor name stored in an EDID, or empty.
QString edidProductName(const QByteArray &edid);

struct Monitor {
    xcb_atom_t name = XCB_ATOM_NONE; // the display number: unique and non-zero
    QString nameText;
    bool primary = false;
    Rect frame;    // root coordinates
    Rect workArea; // root coordinates
    QByteArray edid;
    QString connector; // the first output's name ("HDMI-1"); empty without outputs
    QUuid uuid;
    QString localizedName;
};

// Gives each monitor its display key: monitorUuid() of its EDID, or of its name without one.
// Monitors of one model can have byte-identical EDIDs: those are told apart by connector (else
// name), so keys stay unique among connected monitors and the same across restarts.
void assignDisplayKeys(std::vector<Monitor> &monitors);

// The active monitors, the primary first (the RandR primary, else the first); two round trips,
// three when monitors share an EDID. Without RandR 1.5 the whole screen is one monitor. Work
// areas leave out the struts and what the window manager reports it keeps for itself.
std::vector<Monitor> readMonitors(XcbConnection &connection, std::span<const Strut> struts,
                                  std::optional<Rect> reportedWorkArea = std::nullopt);

} // namespace vantrel::x11
