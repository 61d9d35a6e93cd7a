// What a key press does while the launcher is shown: the display chooser's and the list's key table.
#include "Vantrel/launcher/model/LauncherKeyHandling.h"

#include "Vantrel/launcher/model/LauncherModel.h"

#include <optional>

namespace vantrel {

// Turns a key press and a snapshot of the launcher's state into an action, without carrying it
// out. handleKeyDown() picks the chooser's or the list's table; the order of tests inside each
// table decides which rule wins. The caller then gives list actions to performOnList() and handles
// the others itself. An unconsumed result lets the press travel on to the focused widget.
bool LauncherKey::hasNoCommandModifiers() const
{
    return (modifierFlags & (controlFlag | optionFlag | commandFlag)) == 0;
}

bool LauncherKey::isExactlyCommand() const
{
    // All four modifiers are masked and compared at once, so Command with Shift fails while
    // Command with Caps Lock passes.
    return (modifierFlags & (shiftFlag | controlFlag | optionFlag | commandFlag)) == commandFlag;
}

namespace LauncherKeyHandling {

namespace {

using Kind = LauncherKeyAction::Kind;
using Direction = WindowGridNavigation::Direction;

LauncherKeyAction pass()
{
    return {};
}

LauncherKeyAction consume(Kind kind = Kind::none, int value = 0)
{
    // The direction is only a filler here; it has meaning for navigateWindows alone. With the
    // default kind the press is swallowed and nothing happens.
    return {kind, value, Direction::left, true};
}

LauncherKeyAction consumeNavigation(Direction direction)
{
    return {Kind::navigateWindows, 0, direction, true};
}

bool isReturn(quint16 code)
{
    return code == LauncherKey::returnKey || code == LauncherKey::enter;
}

// One of "0" to "9" alone; any other text, also a digit of another script, is no number.
std::optional<int> digit(const QString &characters)
{
    if (characters.size() != 1)
        return std::nullopt;
    // Compared by code unit, because QChar's own digit test also accepts digits of other scripts.
    const char16_t c = characters.front().unicode();
    if (c < u'0' || c > u'9')
        return std::nullopt;
    return int(c - u'0');
}

LauncherKeyAction chooserKey(const LauncherKey &key, const LauncherKeyContext &context)
{
    if (key.keyCode == LauncherKey::escape) {
        // Closing re-activates the previous application, which would take the focus from a
        // window being moved here; the chooser stays until the operation ends.
        if (context.isMoving)
            return consume();
        return consume(Kind::closeLauncher);
    }
    if (!key.hasNoCommandModifiers())
        return pass();
    // A held Return is swallowed, so it neither confirms twice nor reaches another widget.
    if (isReturn(key.keyCode))
        return key.isRepeat ? consume() : consume(Kind::confirm);
    switch (key.keyCode) {
    case LauncherKey::leftArrow:
    case LauncherKey::upArrow:
        return consume(Kind::chooserStep, -1);
    case LauncherKey::rightArrow:
    case LauncherKey::downArrow:
        return consume(Kind::chooserStep, +1);
    default:
        break;
    }
    // A repeated digit is not consumed but falls through to pass().
    if (const std::optional<int> number = digit(key.characters); number && !key.isRepeat)
        return consume(Kind::chooseNumber, *number);
    return pass();
}

LauncherKeyAction listKey(const LauncherKey &key, const LauncherKeyContext &context)
{
    // Tested before Escape, so that Escape can cancel a composition instead of closing the
    // launcher.
    if (!context.listReady || context.composing)
        return pass();
    if (key.keyCode == LauncherKey::escape) {
        // A held Escape must not leave the grid and then close the launcher in one go.
        if (key.isRepeat || context.isMoving)
            return consume();
        return consume(context.windowGridShown ? Kind::back : Kind::closeLauncher);
    }
    // Has to come before the modifier test below, which passes on anything with Command down.
    if (key.isExactlyCommand() && key.characters == QStringLiteral("["))
        return key.isRepeat ? consume() : consume(Kind::back);
    if (!key.hasNoCommandModifiers())
        return pass();
    if (isReturn(key.keyCode))
        return key.isRepeat ? consume() : consume(Kind::activateSelection);
    switch (key.keyCode) {
    case LauncherKey::leftArrow:
    case LauncherKey::rightArrow:
        // The search field's own cursor keys: in the list, while a query is typed, or with Shift.
        if (!context.windowGridShown || !context.queryEmpty || (key.modifierFlags & LauncherKey::shiftFlag) != 0)
            return pass();
        // Reached only in the grid, with an empty query and Shift up.
        return consumeNavigation(key.keyCode == LauncherKey::leftArrow ? Direction::left : Direction::right);
    case LauncherKey::downArrow:
        // Up and down ignore the query and Shift, unlike left and right: the highlight can be
        // moved while text is typed.
        return context.windowGridShown ? consumeNavigation(Direction::down) : consume(Kind::listStep, +1);
    case LauncherKey::upArrow:
        return context.windowGridShown ? consumeNavigation(Direction::up) : consume(Kind::listStep, -1);
    default:
        return pass();
    }
}

} // namespace

LauncherKeyAction handleKeyDown(const LauncherKey &key, const LauncherKeyContext &context)
{
    return context.chooserOpen ? chooserKey(key, context) : listKey(key, context);
}

LauncherKeyContext listContext(const LauncherModel &model, bool panelIsKey, bool composing)
{
    // chooserOpen keeps its default of false, which selects the list's table.
    LauncherKeyContext context;
    context.listReady = panelIsKey;
    context.composing = composing;
    context.isMoving = model.isMoving();
    context.windowGridShown = model.selectedAppID().has_value();
    context.queryEmpty = model.query().isEmpty();
    return context;
}

bool performOnList(const LauncherKeyAction &action, LauncherModel &model)
{
    switch (action.kind) {
    case Kind::back:
        model.back();
        return true;
    case Kind::activateSelection:
        model.activateSelection();
        return true;
    case Kind::listStep:
        model.step(action.value);
        return true;
    case Kind::navigateWindows:
        model.navigateWindows(action.direction);
        return true;
    // Also reached by Kind::none, so false does not mean that the press was left unconsumed.
    default:
        return false;
    }
}

} // namespace LauncherKeyHandling
} // namespace vantrel
