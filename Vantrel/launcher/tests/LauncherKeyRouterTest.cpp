// The key router over a shown launcher: what each press does to the chooser, the list or the launcher.
#include "Vantrel/launcher/coordinator/LauncherKeyRouter.h"
#include "Vantrel/launcher/model/LauncherKeyHandling.h"
#include "Vantrel/launcher/tests/CoordinatorScene.h"

#include <functional>

namespace vantrel::test {
namespace {

// Checks what LauncherKeyRouter does with single keys while the launcher shows its display
// chooser, its application list, or a list whose panel has lost the keyboard. The table tests hand
// their cases to run(), which opens the launcher anew for each one, routes the key through a
// router built on the shared coordinator, compares the consumed flag, and then lets the case
// inspect the coordinator. The launcher is hidden and settled between cases so that no highlight
// or chosen display carries over. Keys go directly to route(), so a press that is passed on
// reaches no widget here.
constexpr std::uint32_t thirdID = 3;

LauncherKey key(quint16 code, const QString &characters = {})
{
    // Modifier flags and the repeat mark keep their defaults; the tests set the code and, for
    // typed keys, the characters.
    LauncherKey pressed;
    pressed.keyCode = code;
    pressed.characters = characters;
    return pressed;
}

// A router of its own over the coordinator: route() answers whether the press is consumed.
class LauncherKeyRouterTest : public CoordinatorScene {
protected:
    LauncherKeyRouterTest()
    {
        // Three displays, so that a step up and a step down land on different rows.
        desktop.displays().add({thirdID, "Third", {3200, 0, 1280, 800}, {3200, 0, 1280, 800}, QUuid::createUuid()});
    }

    struct Case {
        const char *name;
        LauncherKey key;
        bool consumed;
        std::function<void(LauncherCoordinator &)> expect;
    };

    // Each case on a fresh showing made by `open`, which checks what the case starts from.
    void run(const std::vector<Case> &cases, const std::function<void()> &open)
    {
        for (const Case &row : cases) {
            SCOPED_TRACE(row.name);
            open();
            // A failed ASSERT inside open() leaves only that lambda. Without this check the case
            // would go on and dereference a selection or model that is null.
            if (HasFatalFailure())
                return;
            LauncherKeyRouter router(c());
            EXPECT_EQ(router.route(row.key), row.consumed);
            row.expect(c());
            // Also runs after the Escape cases, where the launcher is already closed, so hide()
            // has to tolerate a second call.
            c().hide();
            settle();
        }
    }
};

TEST_F(LauncherKeyRouterTest, ChooserKeys)
{
    // Each case starts at index 0 of three displays: a step forward gives 1, a step back wraps to
    // 2. The digit case carries an unknown key code, so the display can only be found from the
    // character "3".
    const std::vector<Case> cases = {
        {"down steps forward", key(LauncherKey::downArrow), true,
         [](LauncherCoordinator &c) { EXPECT_EQ(c.displaySelection()->index(), 1); }},
        {"right steps forward", key(LauncherKey::rightArrow), true,
         [](LauncherCoordinator &c) { EXPECT_EQ(c.displaySelection()->index(), 1); }},
        {"up steps back, wrapping to the last", key(LauncherKey::upArrow), true,
         [](LauncherCoordinator &c) { EXPECT_EQ(c.displaySelection()->index(), 2); }},
        {"return chooses the highlighted display", key(LauncherKey::returnKey), true,
         [](LauncherCoordinator &c) {
             // A null selection means that the chooser is gone; the list of the display
             // highlighted at the start is now expanded instead.
             EXPECT_EQ(c.displaySelection(), nullptr);
             EXPECT_EQ(c.expandedID(), mainID);
         }},
        {"a digit chooses its display", key(LauncherKey::unknown, QStringLiteral("3")), true,
         [](LauncherCoordinator &c) { EXPECT_EQ(c.expandedID(), thirdID); }},
        {"escape closes the launcher", key(LauncherKey::escape), true,
         [](LauncherCoordinator &c) { EXPECT_FALSE(c.isShown()); }},
        {"a letter goes on", key(LauncherKey::unknown, QStringLiteral("a")), false,
         [](LauncherCoordinator &c) {
             ASSERT_NE(c.displaySelection(), nullptr);
             EXPECT_EQ(c.displaySelection()->index(), 0);
         }},
    };
    run(cases, [&] {
        c().show(true, false);
        settle();
        ASSERT_NE(c().displaySelection(), nullptr);
    });
}

TEST_F(LauncherKeyRouterTest, ListKeys)
{
    const std::vector<Case> cases = {
        {"down steps the highlight", key(LauncherKey::downArrow), true,
         [](LauncherCoordinator &c) { EXPECT_EQ(c.expandedModel()->selection(), 1); }},
        {"up wraps to the last row", key(LauncherKey::upArrow), true,
         [](LauncherCoordinator &c) {
             // The size is unsigned, so it is cast to int before 1 is taken off and compared with
             // the int selection.
             EXPECT_EQ(c.expandedModel()->selection(), int(c.expandedModel()->filteredApps().size()) - 1);
         }},
        {"return enters the highlighted application", key(LauncherKey::returnKey), true,
         [](LauncherCoordinator &c) { EXPECT_TRUE(c.expandedModel()->selectedAppID().has_value()); }},
        {"escape closes the launcher", key(LauncherKey::escape), true,
         [](LauncherCoordinator &c) { EXPECT_FALSE(c.isShown()); }},
        {"a letter goes on to the search field", key(LauncherKey::unknown, QStringLiteral("e")), false,
         [](LauncherCoordinator &c) { EXPECT_EQ(c.expandedModel()->selection(), 0); }},
    };
    run(cases, [&] {
        // Must come before show(): with a display remembered, the launcher opens straight into
        // that display's list and not the chooser.
        rememberDisplay(mainID);
        c().show(false, false);
        settle();
        ASSERT_NE(c().expandedModel(), nullptr);
        // With a single row, Down would wrap back to 0 and the expected step to 1 could not
        // happen.
        ASSERT_GE(c().expandedModel()->filteredApps().size(), 2u);
        // The router acts on list keys only while the panel is the active window, so without this
        // the consumed cases would fail for the wrong reason.
        ASSERT_TRUE(c().panel(mainID)->isActiveWindow());
    });
}

TEST_F(LauncherKeyRouterTest, AListThatDoesNotHoldTheKeyboardLetsEveryPressGo)
{
    rememberDisplay(mainID);
    c().show(false, false);
    settle();
    ASSERT_NE(c().expandedModel(), nullptr);
    // Another window of the program takes the keyboard.
    auto other = std::make_unique<QWidget>();
    other->show();
    QApplication::setActiveWindow(other.get());
    ASSERT_FALSE(c().panel(mainID)->isActiveWindow());
    // Even Escape is passed on in this state: the launcher stays shown and the highlight stays on
    // row 0.
    LauncherKeyRouter router(c());
    EXPECT_FALSE(router.route(key(LauncherKey::escape)));
    EXPECT_FALSE(router.route(key(LauncherKey::downArrow)));
    EXPECT_TRUE(c().isShown());
    EXPECT_EQ(c().expandedModel()->selection(), 0);
}

} // namespace
} // namespace vantrel::test
