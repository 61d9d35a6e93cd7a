// A global shortcut: one key from a fixed table pressed with a set of modifiers, and its stored form.
#include "core/ShortcutBinding.h"

#include "core/StrictJson.h"

#include <utility>
#include <vector>

namespace vantrel {

namespace {

// Builds the table that ties stored key codes to labels, X keysyms and Qt keys, and answers
// questions about a binding from it. The table is built on first use and not changed afterwards,
// so spans from keys() and row pointers from key() stay valid while the program runs. Validation
// and display look the code up there, but the JSON conversions do not: a binding read from storage
// may hold an unknown key or stray modifier bits until isValid() is asked.
const QLatin1StringView keyCodeKey("keyCode");
const QLatin1StringView modifiersKey("modifiers");

// Function keysyms are consecutive, so F5 is 0xffbe + 4 = 0xffc2.
constexpr quint32 xkF1 = 0xffbe;

std::vector<ShortcutKey> buildKeys()
{
    std::vector<ShortcutKey> rows;
    // 1 space, 26 letters, 10 digits, 13 named keys and 20 function keys.
    rows.reserve(70);
    rows.push_back({49, QStringLiteral("Space"), 0x20, Qt::Key_Space});

    // Indexed by letter, since the stored codes do not follow the alphabet. For C, i is 2: code 8,
    // label C, keysym 0x63 (lowercase c) and Qt::Key_C.
    const quint32 letterCodes[26] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                     45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
    for (int i = 0; i < 26; ++i)
        rows.push_back({letterCodes[i], QString(QChar(u'A' + i)), quint32('a' + i), Qt::Key(Qt::Key_A + i)});

    // Indexed by the digit itself, starting at 0; note that 5 is 23 and 6 is 22.
    const quint32 digitCodes[10] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    for (int i = 0; i < 10; ++i)
        rows.push_back({digitCodes[i], QString(QChar(u'0' + i)), quint32('0' + i), Qt::Key(Qt::Key_0 + i)});

    // "Delete" (51) is the key that deletes backwards; "⌦" (117) deletes forwards.
    rows.push_back({36, QStringLiteral("Return"), 0xff0d, Qt::Key_Return});
    rows.push_back({48, QStringLiteral("Tab"), 0xff09, Qt::Key_Tab});
    rows.push_back({51, QStringLiteral("Delete"), 0xff08, Qt::Key_Backspace});
    rows.push_back({53, QStringLiteral("Esc"), 0xff1b, Qt::Key_Escape});
    // The arrow keysyms run Left, Up, Right, Down, unlike these rows, so they cannot be filled in
    // by counting.
    rows.push_back({123, QString(QChar(0x2190)), 0xff51, Qt::Key_Left});
    rows.push_back({124, QString(QChar(0x2192)), 0xff53, Qt::Key_Right});
    rows.push_back({125, QString(QChar(0x2193)), 0xff54, Qt::Key_Down});
    rows.push_back({126, QString(QChar(0x2191)), 0xff52, Qt::Key_Up});
    rows.push_back({115, QStringLiteral("Home"), 0xff50, Qt::Key_Home});
    rows.push_back({119, QStringLiteral("End"), 0xff57, Qt::Key_End});
    rows.push_back({116, QStringLiteral("Page Up"), 0xff55, Qt::Key_PageUp});
    rows.push_back({121, QStringLiteral("Page Down"), 0xff56, Qt::Key_PageDown});
    rows.push_back({117, QString(QChar(0x2326)), 0xffff, Qt::Key_Delete});

    // Index i holds F(i + 1): F1 is 122, F5 is 96 and F20 is 90.
    const quint32 functionCodes[20] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                       103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
    for (int i = 0; i < 20; ++i)
        rows.push_back(
            {functionCodes[i], QStringLiteral("F%1").arg(i + 1), xkF1 + quint32(i), Qt::Key(Qt::Key_F1 + i)});
    return rows;
}

} // namespace

std::span<const ShortcutKey> ShortcutBinding::keys()
{
    static const std::vector<ShortcutKey> table = buildKeys();
    return table;
}

const ShortcutKey *ShortcutBinding::key(quint32 code)
{
    for (const ShortcutKey &row : keys())
        if (row.code == code)
            return &row;
    return nullptr;
}

bool ShortcutBinding::isValid() const
{
    // A stray bit fails here: 17 is command plus 16, and 15 & 17 gives 1, not 17.
    if (!modifiers.isSubset(ShortcutModifiers::all))
        return false;
    // Shift alone is not enough: 8 shares no bit with 1, 2 or 4. An empty set fails the same way.
    if (modifiers.isDisjoint({ShortcutModifiers::command, ShortcutModifiers::control, ShortcutModifiers::option}))
        return false;
    return key(keyCode) != nullptr;
}

QString ShortcutBinding::displayText() const
{
    // Named as Linux desktops name them, each followed by "+".
    static const std::pair<ShortcutModifiers, QLatin1StringView> names[] = {
        {ShortcutModifiers::command, QLatin1StringView("Super+")},
        {ShortcutModifiers::control, QLatin1StringView("Ctrl+")},
        {ShortcutModifiers::option, QLatin1StringView("Alt+")},
        {ShortcutModifiers::shift, QLatin1StringView("Shift+")},
    };
    QString text;
    // Bits outside the four modifiers add no text, so an invalid binding can look like a valid
    // one.
    for (const auto &[modifier, name] : names) {
        if (modifiers.contains(modifier))
            text += name;
    }
    const ShortcutKey *row = key(keyCode);
    text += row ? row->label : QStringLiteral("?");
    return text;
}

QJsonObject ShortcutBinding::toJson() const
{
    // QJsonValue has no unsigned constructor; qint64 holds the full 32-bit range without turning
    // large values negative.
    return {{keyCodeKey, qint64(keyCode)}, {modifiersKey, qint64(modifiers.rawValue)}};
}

ShortcutBinding ShortcutBinding::fromJson(const QJsonObject &object)
{
    return {StrictJson::requireUInt32(object, keyCodeKey),
            ShortcutModifiers(StrictJson::requireUInt32(object, modifiersKey))};
}

} // namespace vantrel
