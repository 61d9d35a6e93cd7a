// Reading the desktop's shared settings from another program's XSETTINGS bytes.
#include "platform/x11/XSettings.h"

#include "platform/x11/tests/XSettingsBytes.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrel::x11;
using vantrel::test::SettingsBytes;

namespace {

// The wanted string comes last, so the reader must step over an integer, a colour and another
// string of different sizes to reach it, in both byte orders.
TEST(XSettingsTest, FindsTheIconThemeAmongOtherSettings)
{
    for (const bool bigEndian : {false, true}) {
        const auto bytes = SettingsBytes(bigEndian, 4)
                               .integer("Xft/DPI", 98304)
                               .colour("Gtk/Colour")
                               .string("Net/ThemeName", "Greybird")
                               .string("Net/IconThemeName", "Papirus-Dark")
                               .bytes();
        EXPECT_EQ(XSettings::string(bytes, "Net/IconThemeName"), QStringLiteral("Papirus-Dark")) << bigEndian;
        EXPECT_EQ(XSettings::string(bytes, "Net/ThemeName"), QStringLiteral("Greybird")) << bigEndian;
        EXPECT_EQ(XSettings::string(bytes, "Xft/DPI"), QString()) << "an integer is no string";
        EXPECT_EQ(XSettings::string(bytes, "Net/Missing"), QString());
    }
}

TEST(XSettingsTest, MalformedBytesGiveNothing)
{
    const auto good = SettingsBytes(false, 2).integer("A", 1).string("Net/IconThemeName", "Theme").bytes();
    // Proves that the unchanged bytes are readable, so an empty result below comes from the damage
    // alone.
    ASSERT_EQ(XSettings::string(good, "Net/IconThemeName"), QStringLiteral("Theme"));
    struct Case {
        const char *what;
        std::vector<std::uint8_t> bytes;
    };
    auto cut = [&good](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + long(size)); };
    auto changed = [&good](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Offsets follow the 68 bytes of good: the header fills 0 to 11, so 12 is the first setting's
    // type and 14 the low byte of its name length. The second setting starts at 28 and its value
    // length lies at 56 to 59. Thus size - 9 is 59, the highest byte, and the length 5 becomes
    // 0xff000005.
    const Case cases[] = {
        {"empty", {}},
        {"header only, cut", cut(8)},
        {"cut inside the string", cut(good.size() - 2)},
        {"unknown byte order", changed(0, 7)},
        {"unknown setting type", changed(12, 9)},
        {"name longer than the bytes", changed(14, 0xff)},
        {"string longer than the bytes", changed(good.size() - 9, 0xff)},
        {"more settings than there are", SettingsBytes(false, 1000).integer("A", 1).bytes()},
    };
    // The damaged setting is often "A", not the one asked for: an error on the way to a setting
    // must also give nothing.
    for (const Case &c : cases)
        EXPECT_EQ(XSettings::string(c.bytes, "Net/IconThemeName"), QString()) << c.what;
}

} // namespace
