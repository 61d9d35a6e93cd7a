// What a key press does while the launcher is shown: the display chooser's and the list's key table.
#pragma once

#include "core/WindowGridNavigation.h"

#include <QString>
#include <QtGlobal>

namespace vantrel {

class LauncherModel;

// A key press as the launcher reads it, independent of the toolkit's event type.
struct LauncherKey {
    // The stored key codes (the key table's numbering); other keys carry their table code or `unknown`.
    static constexpr quint16 escape = 53;
    static constexpr quint16 returnKey = 36;
    static constexpr quint16 enter = 76; // Enter on the numeric keypad
    static constexpr quint16 leftArrow = 123;
    static constexpr quint16 rightArrow = 124;
    static constexpr quint16 downArrow = 125;
    static constexpr quint16 upArrow = 126;
    static constexpr quint16 unknown = 0xFFFF;

    // Modifier flag bits; other bits (Caps Lock, keypad, ...) may be set and are ignored.
    static constexpr quint32 shiftFlag = 0x20000;
    static constexpr quint32 controlFlag = 0x40000;
    static constexpr quint32 optionFlag = 0x80000;   // Alt
    static constexpr quint32 commandFlag = 0x100000; // Super

    quint16 keyCode = unknown;
    quint32 modifierFlags = 0;
    bool isRepeat = false;
    // The characters the key types with Shift applied and every other modifier ignored.
    QString characters;

    // Control, Option and Command all up (Shift does not matter).
    bool hasNoCommandModifiers() const;
    // Command down, Shift, Control and Option up.
    bool isExactlyCommand() const;
};

// What the launcher's state looks like to the key handling at the moment of the press.
struct LauncherKeyContext {
    // The display chooser is open: chooser mode. Otherwise list mode.
    bool chooserOpen = false;
    // List mode only: the expanded display's panel exists, is the key window, and its model exists.
    bool listReady = false;
    // An input method is composing text in the focused field; every key then belongs to it.
    bool composing = false;
    // A window is being moved or returned (the list model's, in chooser mode the coordinator's).
    bool isMoving = false;
    // The list shows an application's window grid (the model's selectedAppID is set).
    bool windowGridShown = false;
    // The search text is empty.
    bool queryEmpty = true;
};

// What to do about a key press, and whether the press goes no further.
struct LauncherKeyAction {
    enum class Kind {
        none,              // nothing (the press may still be consumed)
        closeLauncher,     // the coordinator's closeLauncher
        confirm,           // chooser: confirm()
        chooserStep,       // chooser: step(delta)
        chooseNumber,      // chooser: chooseNumber(number), 0...9
        back,              // list: back()
        activateSelection, // list: activateSelection()
        listStep,          // list: step(delta)
        navigateWindows,   // list: navigateWindows(direction)
    };

    Kind kind = Kind::none;
    // The step's delta (-1 or +1) or the chosen number.
    int value = 0;
    WindowGridNavigation::Direction direction = WindowGridNavigation::Direction::left;
    // False: the press goes on to the focused widget (the search field types it).
    bool consumed = false;

    friend bool operator==(const LauncherKeyAction &, const LauncherKeyAction &) = default;
};

namespace LauncherKeyHandling {

// The launcher's key table for both modes. Pure: the caller performs the action. Beyond the table,
// Escape in chooser mode is consumed without action while a window operation runs, so a move in
// progress never loses the focus to the previously active application.
LauncherKeyAction handleKeyDown(const LauncherKey &key, const LauncherKeyContext &context);

// The list-mode context of an expanded list's model: listReady when `panelIsKey`.
LauncherKeyContext listContext(const LauncherModel &model, bool panelIsKey, bool composing);

// Performs a list action on the model (back, activateSelection, step, navigateWindows); false for
// any other kind, which the caller performs (closeLauncher, the chooser's actions).
bool performOnList(const LauncherKeyAction &action, LauncherModel &model);

} // namespace LauncherKeyHandling
} // namespace vantrel
