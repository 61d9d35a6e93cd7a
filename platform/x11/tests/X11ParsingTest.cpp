// The backend's pure parts: property readers, work areas, display keys, application names.
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbProperties.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace vantrel;
using namespace vantrel::x11;

namespace {

// A GetProperty reply as the server would send it, owned by the test.
struct FakeProperty {
    // Laid out as one block: the reply header, then the value, then four spare zero bytes. xcb
    // finds a reply's value directly behind its header, so the two must stay contiguous.
    std::vector<unsigned char> storage;

    // The item count is in units of the format, not bytes. A nonzero bytesAfter imitates a
    // property longer than the part that was read.
    FakeProperty(xcb_atom_t type, std::uint8_t format, const void *data, std::uint32_t items,
                 std::uint32_t bytesAfter = 0)
    {
        // Four items of format 32 make 16 bytes; 16 items of format 8 make the same 16.
        const std::size_t bytes = std::size_t(items) * (format / 8);
        // The resize zero-fills, so header fields not set below read as 0.
        storage.resize(sizeof(xcb_get_property_reply_t) + bytes + 4);
        auto *reply = reinterpret_cast<xcb_get_property_reply_t *>(storage.data());
        reply->response_type = 1;
        reply->format = format;
        reply->type = type;
        reply->bytes_after = bytesAfter;
        reply->value_len = items;
        // The protocol counts length in four-byte units, rounded up: 5 bytes give 2.
        reply->length = std::uint32_t((bytes + 3) / 4);
        // With no items the data pointer is not touched, so it may point at the end of an array.
        if (bytes)
            std::memcpy(storage.data() + sizeof(xcb_get_property_reply_t), data, bytes);
    }
    // The pointer borrows from storage and dies with this object. Tests often pass a temporary,
    // which lasts only to the end of the statement, so whatever a reader returns for later use
    // must be its own copy.
    const xcb_get_property_reply_t *get() const
    {
        return reinterpret_cast<const xcb_get_property_reply_t *>(storage.data());
    }
};

// Stands in for an atom the server assigns at run time. It only has to differ from the predefined
// atoms used here, XCB_ATOM_STRING above all, and be passed both as the property's type and to the
// reader.
constexpr xcb_atom_t utf8 = 300;

} // namespace

TEST(PropertyReaderTest, CardinalsCheckTypeFormatAndLength)
{
    const std::uint32_t values[] = {1, 2, 3, 4};
    EXPECT_EQ(readCardinals(FakeProperty(XCB_ATOM_CARDINAL, 32, values, 4).get(), XCB_ATOM_CARDINAL, 4),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // One value fewer than the four asked for rejects the whole property; no partial list comes
    // back.
    EXPECT_EQ(readCardinals(FakeProperty(XCB_ATOM_CARDINAL, 32, values, 3).get(), XCB_ATOM_CARDINAL, 4), std::nullopt);
    EXPECT_EQ(readCardinals(FakeProperty(XCB_ATOM_WINDOW, 32, values, 4).get(), XCB_ATOM_CARDINAL), std::nullopt);
    // These are the same 16 bytes as the four cardinals above, so only the format can cause the
    // rejection.
    EXPECT_EQ(readCardinals(FakeProperty(XCB_ATOM_CARDINAL, 8, values, 16).get(), XCB_ATOM_CARDINAL), std::nullopt);
    // More values than asked for (some window managers publish _NET_ACTIVE_WINDOW with two):
    // the values read stand on their own.
    EXPECT_EQ(readCardinals(FakeProperty(XCB_ATOM_CARDINAL, 32, values, 4, 8).get(), XCB_ATOM_CARDINAL),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
    // The accepted type is the caller's choice: a WINDOW property passes when WINDOW is asked for.
    // The 4 bytes left over stand for a second, unread value.
    EXPECT_EQ(readCardinal(FakeProperty(XCB_ATOM_WINDOW, 32, values, 1, 4).get(), XCB_ATOM_WINDOW), 1u);
    EXPECT_EQ(readCardinals(nullptr, XCB_ATOM_CARDINAL), std::nullopt);
    // An empty property is no value at all, which keeps it distinct from a cardinal of 0.
    EXPECT_EQ(readCardinal(FakeProperty(XCB_ATOM_CARDINAL, 32, values, 0).get(), XCB_ATOM_CARDINAL), std::nullopt);
}

TEST(PropertyReaderTest, TextIsDecodedBoundedAndStripped)
{
    // 15 bytes of UTF-8 that decode to 12 characters; reading them as Latin-1 would give 15.
    const char title[] = "Caf\xc3\xa9 \xe2\x80\x94 notes";
    EXPECT_EQ(readText(FakeProperty(utf8, 8, title, std::uint32_t(std::strlen(title))).get(), utf8),
              QStringLiteral("Café — notes"));
    const char latin1[] = "Caf\xe9\0";
    // The property's type picks the decoder: a lone e9 byte is é in Latin-1 but invalid in UTF-8.
    // The fifth byte is a terminating NUL, which must not end up in the text.
    EXPECT_EQ(readText(FakeProperty(XCB_ATOM_STRING, 8, latin1, 5).get(), utf8), QStringLiteral("Café"));
    // Invalid UTF-8 is replaced, not trusted.
    const char broken[] = "a\xff"
                          "b";
    // The literal is split because a hex escape would otherwise take the b as another digit. Three
    // bytes give three characters: the bad one is replaced and the b after it survives.
    EXPECT_EQ(readText(FakeProperty(utf8, 8, broken, 3).get(), utf8)->size(), 3);
    const std::string huge(20000, 'x');
    // One byte per character here, so the text's length shows the byte limit directly.
    EXPECT_EQ(readText(FakeProperty(utf8, 8, huge.data(), std::uint32_t(huge.size())).get(), utf8)->size(),
              int(maxTextBytes));
    EXPECT_EQ(readText(FakeProperty(XCB_ATOM_CARDINAL, 8, title, 4).get(), utf8), std::nullopt);
    EXPECT_EQ(readText(FakeProperty(utf8, 32, title, 1).get(), utf8), std::nullopt);
}

TEST(PropertyReaderTest, WmClassSplitsInstanceAndClass)
{
    const char both[] = "xterm\0XTerm\0";
    // 12 bytes: five letters and a NUL, twice. The NULs are the only separators between the two
    // names.
    const auto cls = readWmClass(FakeProperty(XCB_ATOM_STRING, 8, both, 12).get());
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->instance, QStringLiteral("xterm"));
    EXPECT_EQ(cls->className, QStringLiteral("XTerm"));
    const char unterminated[] = "only";
    // Without any NUL the whole value is the instance, and the class is empty rather than the
    // property being refused.
    EXPECT_EQ(readWmClass(FakeProperty(XCB_ATOM_STRING, 8, unterminated, 4).get())->instance, QStringLiteral("only"));
    EXPECT_TRUE(readWmClass(FakeProperty(XCB_ATOM_STRING, 8, unterminated, 4).get())->className.isEmpty());
    EXPECT_EQ(readWmClass(FakeProperty(XCB_ATOM_STRING, 8, both, 0).get()), std::nullopt);
}

TEST(PropertyReaderTest, IconEntriesAreLengthChecked)
{
    struct Case {
        const char *what;
        std::vector<std::uint32_t> data;
        std::uint32_t preferred;
        std::optional<std::uint32_t> width;
    };
    // A square entry in the property's layout: width, height, then one ARGB value per pixel. Side
    // 16 gives 2 + 256 = 258 units.
    auto icon = [](std::uint32_t side) {
        std::vector<std::uint32_t> v{side, side};
        v.resize(2 + side * side, 0xff000000u | side);
        return v;
    };
    auto join = [](std::vector<std::uint32_t> a, const std::vector<std::uint32_t> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Order in the property must not decide the choice: asked for 48, the reader passes over 16
    // and 128 and takes the 64 that comes last. A bad or oversized entry must not cost the usable
    // ones beside it. The absurd size multiplies to 10,000,000,000 pixels, which would wrap in 32
    // bits.
    const Case cases[] = {
        {"single entry", icon(16), 64, 16},
        {"smallest one at least as large as asked", join(join(icon(16), icon(128)), icon(64)), 48, 64},
        {"largest when all are smaller", join(icon(16), icon(32)), 64, 32},
        {"header claims more pixels than sent", {1000, 1000, 1, 2, 3}, 64, std::nullopt},
        {"good entry then a short one", join(icon(16), {64, 64, 1, 2}), 64, 16},
        {"zero width", {0, 10}, 64, std::nullopt},
        {"absurd size", {100000, 100000, 1}, 64, std::nullopt},
        {"empty", {}, 64, std::nullopt},
        {"an entry too large to take, then a usable one", join(icon(1100), icon(16)), 64, 16},
        {"an empty entry, then a usable one", join({0, 0}, icon(16)), 64, 16},
    };
    for (const Case &c : cases) {
        const auto result = readIcon(std::span<const std::uint32_t>(c.data), c.preferred);
        // Comparing optionals lets one check cover both the chosen width and the cases where no
        // icon may be returned.
        EXPECT_EQ(result ? std::optional<std::uint32_t>(result->width) : std::nullopt, c.width) << c.what;
        if (result) {
            EXPECT_EQ(result->argb.size(), std::size_t(result->width) * result->height) << c.what;
        }
    }
}

// The server hands _NET_WM_ICON out in pieces of at most maxIconLongs units; the reader asks for
// the next piece where it wants to read on.
TEST(PropertyReaderTest, IconPiecesSkipAnEntryTooLargeToRead)
{
    // One colour fills the entry and so marks it: the entry expected to be chosen is filled with
    // 2, the others with 1.
    const auto entry = [](std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
        std::vector<std::uint32_t> v{width, height};
        v.resize(2 + std::size_t(width) * height, colour);
        return v;
    };
    struct Case {
        const char *what;
        std::vector<std::vector<std::uint32_t>> entries;
        std::optional<std::uint32_t> width;
    };
    const Case cases[] = {
        {"a huge first entry, then a small one", {entry(2048, 1024, 1), entry(16, 16, 2)}, 16},
        {"a 512 entry across the first piece's end", {entry(300, 300, 1), entry(512, 512, 2)}, 512},
        {"only a huge entry", {entry(2048, 2048, 1)}, std::nullopt},
        {"a header claiming more than the property holds", {{64, 64, 1, 2, 3}}, std::nullopt},
    };
    for (const Case &c : cases) {
        std::vector<std::uint32_t> property;
        for (const auto &e : c.entries)
            property.insert(property.end(), e.begin(), e.end());
        IconReader reader(512);
        int pieces = 0;
        bool more = true;
        // The cap ends the loop even if the reader never stops asking; eight pieces then fail the
        // limit checked at the end.
        while (more && pieces < 8) {
            // The reader's next position can follow from a header that claims too much: 64 by 64
            // would end at unit 4098 of a property of 5. Clamping gives an empty piece instead of
            // a read past the vector.
            const std::size_t from = std::min<std::size_t>(reader.next(), property.size());
            const std::size_t count = std::min<std::size_t>(maxIconLongs, property.size() - from);
            // Positions and counts are in 32-bit units, but a reply states what remains in bytes,
            // hence the factor of 4.
            const std::uint32_t after = std::uint32_t((property.size() - from - count) * 4);
            // The reply is gone after this statement, so the reader has to keep pixels it still
            // needs between pieces, as when an entry straddles two of them.
            more = reader.take(
                FakeProperty(XCB_ATOM_CARDINAL, 32, property.data() + from, std::uint32_t(count), after).get());
            ++pieces;
        }
        const auto result = reader.result();
        EXPECT_EQ(result ? std::optional<std::uint32_t>(result->width) : std::nullopt, c.width) << c.what;
        if (result) {
            EXPECT_EQ(result->argb.size(), std::size_t(result->width) * result->height) << c.what;
            // The right width alone could hide pixels taken from the wrong offset; the marker
            // colour shows that they came from the intended entry.
            EXPECT_EQ(result->argb.front(), 2u) << c.what;
        }
        EXPECT_LE(pieces, 4) << c.what;
    }
}

TEST(WorkAreaTest, StrutsShrinkOnlyTheMonitorsTheyOverlap)
{
    // Side by side on a root of 3840 by 1080; the right monitor's first column is 1920.
    const Rect m1(0, 0, 1920, 1080), m2(1920, 0, 1920, 1080);
    struct Case {
        const char *what;
        // Twelve numbers: the thickness at left, right, top and bottom, then a start and end along
        // each of those edges in the same order. Ends are inclusive, so a top panel from 0 to 1919
        // does not reach the monitor that begins at 1920.
        Strut strut;
        Rect m1Area, m2Area;
    };
    // clang-format off
    const Case cases[] = {
        {"bottom panel on the right monitor", Strut{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 1920, 3839}, m1, {1920, 0, 1920, 1050}},
        {"short top panel on the left monitor", Strut{0, 0, 26, 0, 0, 0, 0, 0, 100, 1000, 0, 0}, {0, 26, 1920, 1054}, m2},
        {"top panel across both", Strut{0, 0, 26, 0, 0, 0, 0, 0, 0, 3839, 0, 0}, {0, 26, 1920, 1054}, {1920, 26, 1920, 1054}},
        {"left dock", Strut{64, 0, 0, 0, 0, 1079, 0, 0, 0, 0, 0, 0}, {64, 0, 1856, 1080}, m2},
        {"right dock", Strut{0, 48, 0, 0, 0, 0, 0, 1079, 0, 0, 0, 0}, m1, {1920, 0, 1872, 1080}},
        {"top panel ending where the right monitor begins", Strut{0, 0, 26, 0, 0, 0, 0, 0, 0, 1919, 0, 0}, {0, 26, 1920, 1054}, m2},
        {"no strut", Strut{}, m1, m2},
    };
    // clang-format on
    for (const Case &c : cases) {
        const Strut struts[] = {c.strut};
        // Struts are measured from the root's edges, so the root size goes in with the monitor.
        // For the right dock, 3840 - 48 = 3792 is the new right edge, and 3792 - 1920 leaves the
        // second monitor 1872 wide.
        EXPECT_EQ(workAreaOf(m1, 3840, 1080, struts), c.m1Area) << c.what;
        EXPECT_EQ(workAreaOf(m2, 3840, 1080, struts), c.m2Area) << c.what;
    }
    // Different heights: a bottom strut for the lower right monitor is measured from the screen's bottom.
    const Rect small(1920, 0, 1280, 800);
    const Strut bottom[] = {Strut{0, 0, 0, 310, 0, 0, 0, 0, 0, 0, 1920, 3199}};
    // The band starts at 1080 - 310 = 770. This monitor ends at 800, so it loses 30 rows, not 310.
    EXPECT_EQ(workAreaOf(small, 3200, 1080, bottom), Rect(1920, 0, 1280, 770));
    // A strut that would swallow the monitor leaves it whole.
    const Strut huge[] = {Strut{0, 0, 2000, 0, 0, 0, 0, 0, 0, 3839, 0, 0}};
    // 2000 rows from the top would leave nothing of a monitor 1080 high.
    EXPECT_EQ(workAreaOf(m1, 3840, 1080, huge), m1);
    // _NET_WM_STRUT spans whole edges.
    const std::uint32_t full[] = {0, 0, 26, 0};
    const auto wide = Strut::fromFull(full, 3840, 1080);
    ASSERT_TRUE(wide);
    // The edge's full length with an inclusive end: 3840 - 1.
    EXPECT_EQ(wide->topEndX, 3839u);
    // Four widths carry no ranges, so they are refused here instead of being read as a partial
    // strut with zeros.
    EXPECT_EQ(Strut::fromPartial(std::span<const std::uint32_t>(full)), std::nullopt);
}

TEST(WorkAreaTest, TheWindowManagersOwnPanelsAreLeftOut)
{
    // icewm's task bar is no client: only its _NET_WORKAREA shows the band it keeps.
    const Strut none[] = {Strut{}};
    // The work area stops at 1055 of 1080, so a band of 25 rows at the bottom is explained by no
    // client strut. It comes back as a strut of its own, which then shortens each monitor it
    // crosses.
    const auto own = windowManagerStrut(Rect(0, 0, 3840, 1055), 3840, 1080, none);
    ASSERT_TRUE(own);
    EXPECT_EQ(workAreaOf(Rect(1920, 0, 1920, 1080), 3840, 1080, std::span<const Strut>(&*own, 1)),
              Rect(1920, 0, 1920, 1055));
    // A client panel explains the band: nothing more is kept.
    const Strut dock[] = {Strut{0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 3839}};
    // The dock's 25 rows equal the missing band; counting both would be taking the same space
    // twice.
    EXPECT_EQ(windowManagerStrut(Rect(0, 0, 3840, 1055), 3840, 1080, dock), std::nullopt);
    // Whole screen, or a band too thick to be a panel.
    EXPECT_EQ(windowManagerStrut(Rect(0, 0, 3840, 1080), 3840, 1080, none), std::nullopt);
    // Here the band would be 1080 - 500 = 580 rows.
    EXPECT_EQ(windowManagerStrut(Rect(0, 0, 3840, 500), 3840, 1080, none), std::nullopt);
    // An empty work area is treated as no information, not as a band covering the screen.
    EXPECT_EQ(windowManagerStrut(Rect(0, 0, 0, 0), 3840, 1080, none), std::nullopt);
}

TEST(DisplayKeyTest, NameBasedUuidsAreStableAndDistinct)
{
    EXPECT_EQ(monitorUuid({}, QStringLiteral("M1")), monitorUuid({}, QStringLiteral("M1")));
    EXPECT_NE(monitorUuid({}, QStringLiteral("M1")), monitorUuid({}, QStringLiteral("M2")));
    QByteArray edid(128, '\0');
    edid[8] = 0x10;
    EXPECT_EQ(monitorUuid(edid, QStringLiteral("DP-1")), monitorUuid(edid, QStringLiteral("HDMI-1")))
        << "the EDID identifies the monitor whatever the port";
    // The same name with and without an EDID gives different keys, so the key changes if the EDID
    // stops being readable.
    EXPECT_NE(monitorUuid(edid, QStringLiteral("DP-1")), monitorUuid({}, QStringLiteral("DP-1")));
    // A version 5 UUID is a hash of its input, which is why equal inputs give equal keys without
    // anything being stored.
    EXPECT_EQ(monitorUuid({}, QStringLiteral("M1")).version(), QUuid::Sha1);
    EXPECT_EQ(monitorUuid({}, QStringLiteral("M1")).toString(QUuid::WithoutBraces).size(), 36);
}

TEST(DisplayKeyTest, MonitorsWithOneEdidAreToldApartByConnector)
{
    QByteArray edid(128, '\0');
    edid[8] = 0x10;
    QByteArray other = edid;
    other[9] = 0x22;
    const auto monitor = [](const char *name, const QByteArray &e, const char *connector) {
        Monitor m;
        m.nameText = QString::fromLatin1(name);
        m.edid = e;
        m.connector = QString::fromLatin1(connector);
        return m;
    };
    // A and B share an EDID and differ by connector, C has an EDID of its own, and D has neither
    // EDID nor connector and falls back to its name.
    std::vector<Monitor> monitors{monitor("A", edid, "DP-1"), monitor("B", edid, "HDMI-1"), monitor("C", other, "DP-2"),
                                  monitor("D", {}, "")};
    // Takes the whole list, because a shared EDID shows only when the monitors are compared with
    // each other.
    assignDisplayKeys(monitors);
    EXPECT_NE(monitors[0].uuid, monitors[1].uuid);
    // A monitor of its own keeps the key it always had.
    EXPECT_EQ(monitors[2].uuid, monitorUuid(other, QStringLiteral("C")));
    EXPECT_EQ(monitors[3].uuid, monitorUuid({}, QStringLiteral("D")));
    // The same keys after a restart that lists them in another order.
    std::vector<Monitor> again{monitors[1], monitors[0]};
    assignDisplayKeys(again);
    // The indices cross because the list was swapped: again[0] is the monitor that was
    // monitors[1].
    EXPECT_EQ(again[0].uuid, monitors[1].uuid);
    EXPECT_EQ(again[1].uuid, monitors[0].uuid);
}

TEST(DisplayKeyTest, EdidProductNameIsPrintableText)
{
    QByteArray edid(128, '\0');
    // An 18-byte display descriptor: a five-byte header whose FC tag means product name, then 13
    // bytes of text. The newline ends the text and the spaces after it are padding; the control
    // byte before it must be dropped.
    const unsigned char descriptor[] = {0,   0,   0,   0xFC, 0,      'D',  'E', 'L', 'L',
                                        ' ', 'U', '2', '7',  '\x01', '\n', ' ', ' ', ' '};
    // Descriptors start at byte 54 and are 18 bytes long, so 72 is the second slot: the reader has
    // to look beyond the first.
    std::memcpy(edid.data() + 72, descriptor, sizeof descriptor);
    EXPECT_EQ(edidProductName(edid), QStringLiteral("DELL U27"));
    // One byte short of a full 128-byte EDID block; the next check has the full length but no name
    // descriptor.
    EXPECT_TRUE(edidProductName(QByteArray(127, '\0')).isEmpty());
    EXPECT_TRUE(edidProductName(QByteArray(128, '\0')).isEmpty());
}

TEST(DisplayGeometryTest, RootRectanglesBecomeScreenCoordinates)
{
    const Rect primary(0, 0, 1920, 1080);
    EXPECT_EQ(X11Displays::toScreen(primary, primary), primary);
    // Screen coordinates count upward from the primary's bottom left corner, while the root counts
    // downward from its top. The rectangle's bottom edge is at 800, so y becomes 1080 - 800 = 280.
    EXPECT_EQ(X11Displays::toScreen(Rect(1920, 0, 1280, 800), primary), Rect(1920, 280, 1280, 800));
    // Only the bottom edge sets y: 26 + 1054 = 1080 gives 0, and the strip cut from the top shows
    // in the height alone.
    EXPECT_EQ(X11Displays::toScreen(Rect(0, 26, 1920, 1054), primary), Rect(0, 0, 1920, 1054));
    // A primary that is not at the root's origin.
    EXPECT_EQ(X11Displays::toScreen(Rect(0, 0, 1920, 1080), Rect(1920, 0, 1920, 1080)), Rect(-1920, 0, 1920, 1080));
}

TEST(X11SessionTest, WithoutAnXDisplayTheMessageIsOneSentence)
{
    // The environment belongs to the whole test process, so both values are saved here and put
    // back at the end. A null array means the variable was not set.
    const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    try {
        (void)XcbConnection::open();
        // Records the failure without leaving the test, so the environment is still restored
        // below.
        ADD_FAILURE() << "opened a display without DISPLAY";
    } catch (const X11Unavailable &error) {
        // WAYLAND_DISPLAY being set is what selects this wording over the general one checked
        // further down.
        EXPECT_STREQ(error.what(), "Vantrel needs an X11 session: this Wayland session offers no X display.");
    }
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_THROW((void)XcbConnection::open(QStringLiteral(":4242")), X11Unavailable);
    // Must run before the variables are restored, while WAYLAND_DISPLAY is still unset.
    EXPECT_EQ(x11RequiredMessage(), QStringLiteral("Vantrel needs an X11 session: no X display could be opened."));
    // Only a variable that was set is written back; writing a null value would leave it defined
    // but empty.
    if (!display.isNull())
        qputenv("DISPLAY", display);
    if (!wayland.isNull())
        qputenv("WAYLAND_DISPLAY", wayland);
}

TEST(WorkspaceNamesTest, AClassIsShownAsTheDesktopWouldName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"XTerm", "XTerm"},
        {"XCalc", "XCalc"},
        {"Gtk3-widget-factory", "Gtk3 widget factory"},
        {"xcalc", "Xcalc"}, // a bare instance never shows in lower case
        {"org.example.viewer", "Viewer"},
        {"my_tool", "My tool"},
        {"python3.11", "Python3.11"},
        {"  spaced  out ", "Spaced out"},
        {"", ""},
    };
    // Hyphens, underscores and runs of spaces become single spaces, and only the first letter is
    // raised: my_tool gives "My tool". A reverse domain name keeps its last part, but the dot in
    // python3.11 is no such separator, so the version stays whole.
    for (const auto &[wmClass, name] : cases)
        EXPECT_EQ(X11Workspace::readableClassName(QString::fromUtf8(wmClass)), QString::fromUtf8(name)) << wmClass;
}
