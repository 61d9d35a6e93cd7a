// The launcher's key table in chooser mode and list mode: repeats, modifiers, composition, digits, Escape during a
// move.
#include "Vantrel/launcher/model/LauncherKeyHandling.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace vantrel;

namespace vantrel {
// Feeds single key events and launcher states into LauncherKeyHandling::handleKeyDown and compares
// the returned action with the expected one. Small builders make the key, the context and the
// action of each row; expectTable runs the rows for the chooser, the application list and the
// window grid. The last test crosses ten keys with five contexts that must let them all through.
// Rows are independent, as the call gets nothing but key and context. PrintTo has to sit in the
// action's own namespace, where GoogleTest finds it by argument type to print mismatches.
void PrintTo(const LauncherKeyAction &action, std::ostream *out)
{
    *out << "{kind " << int(action.kind) << ", value " << action.value << ", direction " << int(action.direction)
         << (action.consumed ? ", consumed}" : ", passed}");
}
} // namespace vantrel

namespace {

using Kind = LauncherKeyAction::Kind;
using Direction = WindowGridNavigation::Direction;

constexpr quint32 shift = LauncherKey::shiftFlag;
constexpr quint32 control = LauncherKey::controlFlag;
constexpr quint32 option = LauncherKey::optionFlag;
constexpr quint32 command = LauncherKey::commandFlag;
// The tables expect these three bits to make no difference: Caps Lock with 3 still chooses 3, and
// a right arrow with keypad and function set still moves to the right.
constexpr quint32 capsLock = 0x10000;
constexpr quint32 keypad = 0x200000;
constexpr quint32 function = 0x800000;

LauncherKey key(quint16 code, quint32 flags = 0, const char *characters = "", bool repeat = false)
{
    // The braces fill the struct by position, with repeat before characters, unlike the
    // parameters.
    return {code, flags, repeat, QString::fromUtf8(characters)};
}
LauncherKey repeated(quint16 code, quint32 flags = 0, const char *characters = "")
{
    return key(code, flags, characters, true);
}
// Letter, digit and bracket keys carry their table codes; the handling reads only their characters.
LauncherKey typed(const char *characters, quint32 flags = 0, bool repeat = false)
{
    return key(LauncherKey::unknown, flags, characters, repeat);
}

// A key left for others to handle. It differs from consumed() without arguments, which swallows
// the key with no effect: Ctrl+Return expects the first, a held Return the second.
const LauncherKeyAction passed{};
LauncherKeyAction consumed(Kind kind = Kind::none, int value = 0)
{
    // Direction::left is only a filler, as these kinds carry no direction. The value is a step of
    // -1 or +1, a digit from 0 to 9, or an unused 0.
    return {kind, value, Direction::left, true};
}
LauncherKeyAction navigate(Direction direction)
{
    return {Kind::navigateWindows, 0, direction, true};
}

LauncherKeyContext chooser(bool moving = false)
{
    LauncherKeyContext context;
    context.chooserOpen = true;
    context.isMoving = moving;
    return context;
}
LauncherKeyContext appList(const char *query = "")
{
    LauncherKeyContext context;
    context.listReady = true;
    context.queryEmpty = QString::fromUtf8(query).isEmpty();
    return context;
}
LauncherKeyContext windowGrid(const char *query = "")
{
    LauncherKeyContext context = appList(query);
    context.windowGridShown = true;
    return context;
}
LauncherKeyContext moving(LauncherKeyContext context)
{
    // The context comes in by value, so these modifiers can be nested, as in
    // composing(moving(windowGrid())).
    context.isMoving = true;
    return context;
}
LauncherKeyContext composing(LauncherKeyContext context)
{
    context.composing = true;
    return context;
}
LauncherKeyContext notKey(LauncherKeyContext context)
{
    // Has to wrap appList() or windowGrid() from outside, since those set listReady to true.
    context.listReady = false;
    return context;
}

// The name is printed on failure, because all rows share one EXPECT line and could not be told
// apart by it.
struct Case {
    const char *name;
    LauncherKey key;
    LauncherKeyContext context;
    LauncherKeyAction expected;
};

void expectTable(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(LauncherKeyHandling::handleKeyDown(c.key, c.context), c.expected) << c.name;
}

// Escape closes even when held or combined with modifiers, but is swallowed during a move so that
// the launcher stays open. Return and the arrows tolerate Shift in the handling's tables, while
// Control or Option lets them pass. A held Return is swallowed so that it confirms once; held
// arrows keep stepping.
TEST(LauncherKeyHandlingTest, ChooserMode)
{
    // Digits go by the character typed, not the key: Shift with a key that yields 1 chooses 1,
    // Shift with one that yields ! passes. Only a single ASCII digit counts, and its plain value
    // is reported, so 0 stays 0 and finding the tenth entry is left to whoever acts on it.
    expectTable({
        {"Escape closes", key(LauncherKey::escape), chooser(), consumed(Kind::closeLauncher)},
        {"Escape with modifiers closes", key(LauncherKey::escape, command | shift), chooser(),
         consumed(Kind::closeLauncher)},
        {"a held Escape still closes", repeated(LauncherKey::escape), chooser(), consumed(Kind::closeLauncher)},
        {"Escape while a window is moved does nothing", key(LauncherKey::escape), chooser(true), consumed()},
        {"Return confirms", key(LauncherKey::returnKey), chooser(), consumed(Kind::confirm)},
        {"keypad Enter confirms", key(LauncherKey::enter, keypad), chooser(), consumed(Kind::confirm)},
        {"a held Return confirms once", repeated(LauncherKey::returnKey), chooser(), consumed()},
        {"Shift+Return confirms", key(LauncherKey::returnKey, shift), chooser(), consumed(Kind::confirm)},
        {"Ctrl+Return passes", key(LauncherKey::returnKey, control), chooser(), passed},
        {"Left steps back", key(LauncherKey::leftArrow, function), chooser(), consumed(Kind::chooserStep, -1)},
        {"Up steps back", key(LauncherKey::upArrow), chooser(), consumed(Kind::chooserStep, -1)},
        {"Right steps on", key(LauncherKey::rightArrow), chooser(), consumed(Kind::chooserStep, +1)},
        {"held Down keeps stepping", repeated(LauncherKey::downArrow), chooser(), consumed(Kind::chooserStep, +1)},
        {"Alt+Down passes", key(LauncherKey::downArrow, option), chooser(), passed},
        {"the digit 1 chooses 1", typed("1"), chooser(), consumed(Kind::chooseNumber, 1)},
        {"the digit 0 chooses 0 (the tenth)", typed("0"), chooser(), consumed(Kind::chooseNumber, 0)},
        {"a keypad digit chooses", typed("7", keypad), chooser(), consumed(Kind::chooseNumber, 7)},
        {"AZERTY Shift+& types 1 and chooses 1", typed("1", shift), chooser(), consumed(Kind::chooseNumber, 1)},
        {"US Shift+1 types ! and passes", typed("!", shift), chooser(), passed},
        {"a held digit passes", typed("2", 0, true), chooser(), passed},
        {"Super+1 passes", typed("1", command), chooser(), passed},
        {"Caps Lock does not count", typed("3", capsLock), chooser(), consumed(Kind::chooseNumber, 3)},
        {"a digit of another script passes", typed("٣"), chooser(), passed},
        {"two characters pass", typed("12"), chooser(), passed},
        {"a letter passes", typed("a"), chooser(), passed},
        {"Super+[ passes", typed("[", command), chooser(), passed},
        // The chooser does not look at the list: its keys act whatever the list's state.
        {"chooser keys ignore the list's focus", key(LauncherKey::returnKey), notKey(chooser()),
         consumed(Kind::confirm)},
    });
}

// Letters and digits pass so that they can be typed into the query, and Left and Right pass to
// edit it. Up and Down step through the list, with repeats.
TEST(LauncherKeyHandlingTest, ApplicationList)
{
    // Going back needs Command with the character [ and no other modifier: Shift turns it into {
    // and passes, and added Control passes as well. A move in progress blocks Escape, yet Down
    // still steps.
    expectTable({
        {"Escape closes", key(LauncherKey::escape), appList(), consumed(Kind::closeLauncher)},
        {"Ctrl+Escape closes", key(LauncherKey::escape, control), appList(), consumed(Kind::closeLauncher)},
        {"a held Escape does nothing more", repeated(LauncherKey::escape), appList(), consumed()},
        {"Escape while moving does nothing", key(LauncherKey::escape), moving(appList()), consumed()},
        {"Super+[ goes back", typed("[", command), appList(), consumed(Kind::back)},
        {"a held Super+[ does nothing more", typed("[", command, true), appList(), consumed()},
        {"Super+Shift+[ passes", typed("{", command | shift), appList(), passed},
        {"Ctrl+Super+[ passes", typed("[", command | control), appList(), passed},
        {"Super+other passes", typed("a", command), appList(), passed},
        {"[ alone is typed", typed("["), appList(), passed},
        {"Return activates", key(LauncherKey::returnKey), appList(), consumed(Kind::activateSelection)},
        {"keypad Enter activates", key(LauncherKey::enter), appList(), consumed(Kind::activateSelection)},
        {"a held Return activates once", repeated(LauncherKey::returnKey), appList(), consumed()},
        {"Alt+Return passes", key(LauncherKey::returnKey, option), appList(), passed},
        {"Left edits the query", key(LauncherKey::leftArrow), appList(), passed},
        {"Right edits the query", key(LauncherKey::rightArrow), appList("ma"), passed},
        {"Down moves the selection", key(LauncherKey::downArrow), appList(), consumed(Kind::listStep, +1)},
        {"Up moves the selection", key(LauncherKey::upArrow), appList("ma"), consumed(Kind::listStep, -1)},
        {"held Up keeps moving", repeated(LauncherKey::upArrow), appList(), consumed(Kind::listStep, -1)},
        {"Shift+Down moves the selection", key(LauncherKey::downArrow, shift), appList(), consumed(Kind::listStep, +1)},
        {"Ctrl+Down passes", key(LauncherKey::downArrow, control), appList(), passed},
        {"a digit is typed", typed("1"), appList(), passed},
        {"a letter is typed", typed("m"), appList(), passed},
        {"other keys move as usual during a move", key(LauncherKey::downArrow), moving(appList()),
         consumed(Kind::listStep, +1)},
    });
}

// Escape leads back to the list instead of closing, query or not. Its repeats must be swallowed:
// otherwise holding it would go back and then close the launcher from the list.
TEST(LauncherKeyHandlingTest, WindowGrid)
{
    // Left and Right move between cards only with an empty query and no Shift; with query "x" or
    // with Shift they pass, to serve the text. Up and Down navigate in both cases. The action
    // names just a direction, not the card it leads to.
    expectTable({
        {"Escape goes back", key(LauncherKey::escape), windowGrid(), consumed(Kind::back)},
        {"Escape with a query goes back", key(LauncherKey::escape, shift), windowGrid("term"), consumed(Kind::back)},
        {"a held Escape does nothing more", repeated(LauncherKey::escape), windowGrid(), consumed()},
        {"Escape while moving does nothing", key(LauncherKey::escape), moving(windowGrid()), consumed()},
        {"Super+[ goes back", typed("[", command), windowGrid(), consumed(Kind::back)},
        {"Return moves the card", key(LauncherKey::returnKey), windowGrid(), consumed(Kind::activateSelection)},
        {"a held Return moves once", repeated(LauncherKey::returnKey), windowGrid(), consumed()},
        {"Left goes to the card on the left", key(LauncherKey::leftArrow), windowGrid(), navigate(Direction::left)},
        {"held Right keeps going", repeated(LauncherKey::rightArrow), windowGrid(), navigate(Direction::right)},
        {"keypad Right counts", key(LauncherKey::rightArrow, keypad | function), windowGrid(),
         navigate(Direction::right)},
        {"Left with a query edits it", key(LauncherKey::leftArrow), windowGrid("x"), passed},
        {"Shift+Right extends the text selection", key(LauncherKey::rightArrow, shift), windowGrid(), passed},
        {"Up goes to the card above", key(LauncherKey::upArrow), windowGrid("x"), navigate(Direction::up)},
        {"Down goes to the card below", key(LauncherKey::downArrow, shift), windowGrid(), navigate(Direction::down)},
        {"Alt+Left passes", key(LauncherKey::leftArrow, option), windowGrid(), passed},
        {"a letter is typed", typed("t"), windowGrid(), passed},
    });
}

// While text is being composed, Return and the arrows may belong to the input method, for instance
// to pick a candidate, so the launcher must take none of them.
TEST(LauncherKeyHandlingTest, ListPassesEverythingWhileNotKeyOrComposing)
{
    // Apart from the digit 1, each of these keys is consumed somewhere in the list or grid tables
    // above, so passing here shows that focus and composition take precedence.
    const LauncherKey keys[] = {key(LauncherKey::escape),    repeated(LauncherKey::escape),
                                key(LauncherKey::returnKey), key(LauncherKey::enter),
                                key(LauncherKey::leftArrow), key(LauncherKey::rightArrow),
                                key(LauncherKey::upArrow),   key(LauncherKey::downArrow),
                                typed("[", command),         typed("1")};
    // The contexts with a move matter because Escape is otherwise swallowed during one; here even
    // that rule gives way.
    for (const LauncherKeyContext &context : {notKey(appList()), notKey(moving(windowGrid())), composing(appList()),
                                              composing(windowGrid()), composing(moving(windowGrid()))}) {
        for (const LauncherKey &k : keys)
            EXPECT_EQ(LauncherKeyHandling::handleKeyDown(k, context), passed)
                << "key " << k.keyCode << " " << k.characters.toStdString() << ", grid " << context.windowGridShown
                << ", composing " << context.composing;
    }
}

} // namespace
