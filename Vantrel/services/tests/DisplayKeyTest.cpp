/*
 * Checks the text key under which a display's preferences are filed: its UUID in upper case
 * without braces, or "display-" and its number when there is no usable UUID. The key is worked out
 * from the screen together with the display list at each call, so it can change once the system
 * learns a UUID.
 */
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/DisplayKey.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::sim;

TEST(DisplayKeyTest, UpperCaseUUIDOrDisplayNumber)
{
    SimDesktop desktop;
    const QUuid uuid("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}");
    desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, uuid});
    desktop.displays().add({7, "Projector", {1920, 0, 1024, 768}, {1920, 0, 1024, 768}, std::nullopt});
    // Number 0 is an ordinary number here and must not be taken for a missing one.
    desktop.displays().add({0, "Unnumbered", {-800, 0, 800, 600}, {-800, 0, 800, 600}, std::nullopt});
    desktop.displays().add({9, "Nil", {0, 1080, 800, 600}, {0, 1080, 800, 600}, QUuid()});
    const auto screens = desktop.displays().screens();
    // The checks below index screens in the order they were added.
    ASSERT_EQ(screens.size(), 4u);

    const QString key = DisplayKey::preferenceKey(screens[0], desktop.displays());
    EXPECT_EQ(key, "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(key).hasMatch());
    EXPECT_EQ(DisplayKey::preferenceKey(screens[1], desktop.displays()), "display-7");
    EXPECT_EQ(DisplayKey::preferenceKey(screens[2], desktop.displays()), "display-0");
    // A nil UUID names nothing.
    EXPECT_EQ(DisplayKey::preferenceKey(screens[3], desktop.displays()), "display-9");

    // Stable across reads; follows the system when it learns a UUID.
    EXPECT_EQ(DisplayKey::preferenceKey(screens[0], desktop.displays()), key);
    // The screens list was read before this change, yet the key follows it, so the UUID comes from
    // the display list and not from the Screen value.
    desktop.displays().setUUID(7, QUuid("{00000000-0000-0000-0000-0000000000ab}"));
    EXPECT_EQ(DisplayKey::preferenceKey(screens[1], desktop.displays()), "00000000-0000-0000-0000-0000000000AB");
    EXPECT_EQ(DisplayKey::preferenceKey(screens[1], desktop.displays()), "00000000-0000-0000-0000-0000000000AB");
}
