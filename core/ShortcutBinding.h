// A global shortcut: one key from a fixed table pressed with a set of modifiers, and its stored form.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <span>

namespace vantrel {

// A bit set over the four modifiers; bits above them may be set but make a binding invalid.
struct ShortcutModifiers {
    quint32 rawValue = 0;

    constexpr ShortcutModifiers() = default;
    constexpr explicit ShortcutModifiers(quint32 raw) : rawValue(raw) {}
    constexpr ShortcutModifiers(std::initializer_list<ShortcutModifiers> members)
    {
        for (ShortcutModifiers m : members)
            rawValue |= m.rawValue;
    }

    static const ShortcutModifiers command; // Super
    static const ShortcutModifiers control;
    static const ShortcutModifiers option; // Alt
    static const ShortcutModifiers shift;
    static const ShortcutModifiers all;

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(ShortcutModifiers m) const { return (rawValue & m.rawValue) == m.rawValue; }
    constexpr bool isSubset(ShortcutModifiers of) const { return of.contains(*this); }
    constexpr bool isSuperset(ShortcutModifiers of) const { return contains(of); }
    constexpr bool isDisjoint(ShortcutModifiers with) const { return (rawValue & with.rawValue) == 0; }
    constexpr void insert(ShortcutModifiers m) { rawValue |= m.rawValue; }
    constexpr void remove(ShortcutModifiers m) { rawValue &= ~m.rawValue; }

    friend constexpr ShortcutModifiers operator|(ShortcutModifiers a, ShortcutModifiers b)
    {
        return ShortcutModifiers(a.rawValue | b.rawValue);
    }
    friend constexpr ShortcutModifiers operator&(ShortcutModifiers a, ShortcutModifiers b)
    {
        return ShortcutModifiers(a.rawValue & b.rawValue);
    }
    friend constexpr ShortcutModifiers operator^(ShortcutModifiers a, ShortcutModifiers b)
    {
        return ShortcutModifiers(a.rawValue ^ b.rawValue);
    }
    // Subtraction: the members of a that are not in b.
    friend constexpr ShortcutModifiers operator-(ShortcutModifiers a, ShortcutModifiers b)
    {
        return ShortcutModifiers(a.rawValue & ~b.rawValue);
    }
    constexpr ShortcutModifiers &operator|=(ShortcutModifiers b) { return *this = *this | b; }
    constexpr ShortcutModifiers &operator&=(ShortcutModifiers b) { return *this = *this & b; }
    constexpr ShortcutModifiers &operator^=(ShortcutModifiers b) { return *this = *this ^ b; }
    constexpr ShortcutModifiers &operator-=(ShortcutModifiers b) { return *this = *this - b; }
    friend constexpr bool operator==(ShortcutModifiers, ShortcutModifiers) = default;
};

inline constexpr ShortcutModifiers ShortcutModifiers::command{1u};
inline constexpr ShortcutModifiers ShortcutModifiers::control{2u};
inline constexpr ShortcutModifiers ShortcutModifiers::option{4u};
inline constexpr ShortcutModifiers ShortcutModifiers::shift{8u};
inline constexpr ShortcutModifiers ShortcutModifiers::all{15u};

// One row of the key table: the stored key code, the label shown to the user (not translated),
// and the X keysym and Qt key the code stands for on this platform.
struct ShortcutKey {
    quint32 code;
    QString label;
    quint32 keysym;
    Qt::Key qtKey;
};

struct ShortcutBinding {
    // In the stored preferences' numbering (the virtual key codes of the platform the format was
    // made on: 49 is Space); the key table maps each to its X keysym and Qt key.
    quint32 keyCode = 0;
    ShortcutModifiers modifiers;

    static const ShortcutBinding standard;         // Super+Shift+Space: the launcher shortcut
    static const ShortcutBinding displaySelection; // Super+Alt+Shift+Space: the destination-display shortcut

    // The 70 keys a shortcut may use, in the order the key picker lists them.
    static std::span<const ShortcutKey> keys();
    // The first row with the code, or nullptr.
    static const ShortcutKey *key(quint32 code);

    // Only the four modifiers, at least one of command, control or option, a key of the table.
    bool isValid() const;
    // The modifiers as Linux names them, in the order Super, Ctrl, Alt, Shift, each followed by
    // "+", then the key label or "?": "Super+Shift+Space".
    QString displayText() const;

    // {"keyCode": n, "modifiers": n}. Reading accepts any pair of 32-bit numbers and throws
    // StrictJson::Unreadable for a missing member or a value of another type.
    QJsonObject toJson() const;
    static ShortcutBinding fromJson(const QJsonObject &object);

    friend bool operator==(const ShortcutBinding &, const ShortcutBinding &) = default;
};

inline constexpr ShortcutBinding ShortcutBinding::standard{49, {ShortcutModifiers::command, ShortcutModifiers::shift}};
inline constexpr ShortcutBinding ShortcutBinding::displaySelection{
    49, {ShortcutModifiers::command, ShortcutModifiers::option, ShortcutModifiers::shift}};

} // namespace vantrel
