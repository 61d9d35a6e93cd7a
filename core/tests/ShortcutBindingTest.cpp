/*
 * Checks modifier sets, the validity and display text of bindings, the key table and the JSON
 * form. The key table is the centre: validity and labels depend on whether a key code is found in
 * it, and lookups return its entries. Raw numbers are used on purpose in many rows, because both
 * modifiers and bindings can hold values that isValid() refuses. Decoding and display have to cope
 * with those values without rejecting or altering them.
 */
#include "core/ShortcutBinding.h"
#include "core/StrictJson.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

using namespace vantrel;

namespace {

using M = ShortcutModifiers;

// A refused document comes back as nullopt, so the decoding table can hold accepted and rejected
// rows side by side.
std::optional<ShortcutBinding> decodeBinding(const QByteArray &json)
{
    return StrictJson::decode(json, [](const QJsonObject &o) { return ShortcutBinding::fromJson(o); });
}

} // namespace

TEST(ShortcutModifiersTest, SetOperationsWorkOnTheRawBits)
{
    const M commandShift{M::command, M::shift};
    // Command is bit 1 and shift is bit 8, which gives 9. Control is 2 and option is 4, so all
    // four together are 15.
    EXPECT_EQ(commandShift.rawValue, 9u);
    EXPECT_EQ(M::all, (M{M::command, M::control, M::option, M::shift}));
    EXPECT_EQ((commandShift | M::option).rawValue, 13u);
    EXPECT_EQ((commandShift & M::shift), M::shift);
    // 9 ^ 15 leaves 6, which is control plus option. The difference on the next line gives the
    // same value because command and shift are both part of the full set.
    EXPECT_EQ((commandShift ^ M::all).rawValue, 6u);
    EXPECT_EQ((M::all - commandShift).rawValue, 6u);
    EXPECT_TRUE(M().isEmpty());
    EXPECT_FALSE(M::shift.isEmpty());
    EXPECT_TRUE(M::shift.isSubset(commandShift));
    EXPECT_FALSE(M::option.isSubset(commandShift));
    EXPECT_TRUE(M::all.isSuperset(commandShift));
    EXPECT_TRUE(commandShift.isDisjoint(M{M::option, M::control}));
    EXPECT_FALSE(commandShift.isDisjoint(M::all));
    // 17 is 16 + 1. The bit outside the four members is kept and does not hide command.
    EXPECT_TRUE(M(17).contains(M::command));

    M set;
    // Follows one set through the mutating operators: 2 after the insert, 10 with shift added, 2
    // after the removal, then 0. The exclusive-or on the empty set adds option, and masking with
    // all four members keeps it.
    set.insert(M::control);
    set |= M::shift;
    EXPECT_EQ(set.rawValue, 10u);
    set.remove(M::shift);
    EXPECT_EQ(set, M::control);
    set -= M::control;
    EXPECT_TRUE(set.isEmpty());
    set ^= M::option;
    set &= M::all;
    EXPECT_EQ(set, M::option);
}

// A binding needs a key from the table, at least one of command, control or option, and no bit
// beyond the four members. Shift may be added but is not enough by itself.
TEST(ShortcutBindingTest, Validity)
{
    struct Row {
        quint32 keyCode;
        // Held as a raw number so that rows can carry unknown bits: 17 is command plus 16, and
        // 0x80000001 is command plus the top bit. Both contain command and must still fail.
        quint32 modifiers;
        bool valid;
    };
    // clang-format off
    const Row rows[] = {
        {49, 1, true},   // command alone is enough
        {0, 2, true},    // control
        {0, 4, true},    // option
        {0, 8, false},   // shift alone
        {0, 0, false},   // no modifier
        {49, 17, false}, // a bit above the four members
        {49, 0x80000001u, false},
        {10, 1, false},  // not in the table
        {127, 15, false},
        {90, 15, true},  // F20, the last row
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ((ShortcutBinding{row.keyCode, M(row.modifiers)}.isValid()), row.valid)
            << row.keyCode << "/" << row.modifiers;
    EXPECT_TRUE(ShortcutBinding::standard.isValid());
    EXPECT_TRUE(ShortcutBinding::displaySelection.isValid());
    EXPECT_EQ(ShortcutBinding::standard, (ShortcutBinding{49, M(9)}));
    // 13 is 1 + 4 + 8: the standard binding's command and shift, with option added.
    EXPECT_EQ(ShortcutBinding::displaySelection, (ShortcutBinding{49, M(13)}));
}

// Modifiers are named in the fixed order Super, Ctrl, Alt, Shift, followed by the key label,
// whatever order they were given in. Invalid bindings still produce text: a code missing from the
// table shows as "?", and unknown bits are skipped, so 0x101 is read as command alone.
TEST(ShortcutBindingTest, DisplayText)
{
    struct Row {
        ShortcutBinding binding;
        QString text;
    };
    const Row rows[] = {
        {ShortcutBinding::standard, QStringLiteral("Super+Shift+Space")},
        {ShortcutBinding::displaySelection, QStringLiteral("Super+Alt+Shift+Space")},
        {{123, {M::option, M::shift}}, QString::fromUtf8("Alt+Shift+←")},
        {{117, M::control}, QString::fromUtf8("Ctrl+⌦")},
        {{99, {M::command, M::control}}, QStringLiteral("Super+Ctrl+F3")},
        {{10, M::control}, QStringLiteral("Ctrl+?")},
        {{0, M::all}, QStringLiteral("Super+Ctrl+Alt+Shift+A")},
        {{29, M(16)}, QStringLiteral("0")},
        {{36, M(0x101)}, QStringLiteral("Super+Return")}, // a bit outside the four is not named
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.binding.displayText(), row.text) << row.text.toStdString();
}

TEST(ShortcutBindingTest, KeyTableHasSeventyDistinctKeysInPickerOrder)
{
    const auto keys = ShortcutBinding::keys();
    // Has to stop the test on failure, since the rows below index up to 69.
    ASSERT_EQ(keys.size(), 70u);
    // Sets drop duplicates, so a code, keysym or Qt key used twice would leave fewer than 70
    // entries.
    QSet<quint32> codes, keysyms;
    QSet<int> qtKeys;
    for (const ShortcutKey &key : keys) {
        codes.insert(key.code);
        keysyms.insert(key.keysym);
        qtKeys.insert(key.qtKey);
    }
    EXPECT_EQ(codes.size(), 70);
    EXPECT_EQ(keysyms.size(), 70);
    EXPECT_EQ(qtKeys.size(), 70);

    // Samples the borders between groups: Space at 0, letters at 1 to 26, digits at 27 to 36, and
    // function keys at 50 to 69. The label "Delete" belongs to Qt's Backspace key, while "⌦" is
    // Qt's Delete key. The letter keysyms checked here are lowercase although the labels are
    // uppercase.
    struct Row {
        std::size_t index;
        quint32 code;
        const char *label;
        quint32 keysym;
        Qt::Key qtKey;
    };
    // clang-format off
    const Row rows[] = {
        {0, 49, "Space", 0x20, Qt::Key_Space},   {1, 0, "A", 'a', Qt::Key_A},
        {26, 6, "Z", 'z', Qt::Key_Z},            {27, 29, "0", '0', Qt::Key_0},
        {36, 25, "9", '9', Qt::Key_9},           {38, 48, "Tab", 0xff09, Qt::Key_Tab},
        {39, 51, "Delete", 0xff08, Qt::Key_Backspace},
        {41, 123, "←", 0xff51, Qt::Key_Left},    {44, 126, "↑", 0xff52, Qt::Key_Up},
        {48, 121, "Page Down", 0xff56, Qt::Key_PageDown},
        {49, 117, "⌦", 0xffff, Qt::Key_Delete}, {50, 122, "F1", 0xffbe, Qt::Key_F1},
        {69, 90, "F20", 0xffd1, Qt::Key_F20},
    };
    // clang-format on
    for (const Row &row : rows) {
        const ShortcutKey &key = keys[row.index];
        EXPECT_EQ(key.code, row.code) << row.index;
        EXPECT_EQ(key.label, QString::fromUtf8(row.label)) << row.index;
        EXPECT_EQ(key.keysym, row.keysym) << row.index;
        EXPECT_EQ(key.qtKey, row.qtKey) << row.index;
        // Compares addresses, not contents: the lookup has to return a pointer into the very table
        // that keys() exposes, so keys() must not hand out a copy.
        EXPECT_EQ(ShortcutBinding::key(row.code), &key);
    }
    EXPECT_EQ(ShortcutBinding::key(10), nullptr);
}

// Pins each code to its label and position. The codes do not rise with the position, so sorting
// the table by code would change the order of the picker and fail here.
TEST(ShortcutBindingTest, KeyTableHasEveryRowWithItsCodeAndLabelInOrder)
{
    // The stored key codes and the labels the key picker lists, row by row.
    // clang-format off
    const std::pair<quint32, const char *> expected[] = {
        {49, "Space"},
        {0, "A"},       {11, "B"},  {8, "C"},   {2, "D"},   {14, "E"},  {3, "F"},   {5, "G"},   {4, "H"},
        {34, "I"},      {38, "J"},  {40, "K"},  {37, "L"},  {46, "M"},  {45, "N"},  {31, "O"},  {35, "P"},
        {12, "Q"},      {15, "R"},  {1, "S"},   {17, "T"},  {32, "U"},  {9, "V"},   {13, "W"},  {7, "X"},
        {16, "Y"},      {6, "Z"},
        {29, "0"},      {18, "1"},  {19, "2"},  {20, "3"},  {21, "4"},  {23, "5"},  {22, "6"},  {26, "7"},
        {28, "8"},      {25, "9"},
        {36, "Return"}, {48, "Tab"}, {51, "Delete"}, {53, "Esc"},
        {123, "←"},     {124, "→"}, {125, "↓"}, {126, "↑"},
        {115, "Home"},  {119, "End"}, {116, "Page Up"}, {121, "Page Down"}, {117, "⌦"},
        {122, "F1"},    {120, "F2"}, {99, "F3"},  {118, "F4"}, {96, "F5"},  {97, "F6"},  {98, "F7"},  {100, "F8"},
        {101, "F9"},    {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"}, {107, "F14"}, {113, "F15"},
        {106, "F16"},   {64, "F17"}, {79, "F18"}, {80, "F19"}, {90, "F20"},
    };
    // clang-format on
    const auto keys = ShortcutBinding::keys();
    // Guards the indexing below: a longer key table would otherwise read past the end of expected.
    ASSERT_EQ(keys.size(), std::size(expected));
    for (std::size_t row = 0; row < keys.size(); ++row) {
        EXPECT_EQ(keys[row].code, expected[row].first) << "row " << row + 1;
        EXPECT_EQ(keys[row].label, QString::fromUtf8(expected[row].second)) << "row " << row + 1;
    }
}

TEST(ShortcutBindingTest, EncodesBothNumbersByName)
{
    // QJsonObject keeps its keys sorted, so the compact text is stable and can be compared as a
    // whole.
    const QByteArray json = QJsonDocument(ShortcutBinding::standard.toJson()).toJson(QJsonDocument::Compact);
    EXPECT_EQ(json, R"({"keyCode":49,"modifiers":9})");
    // The largest 32-bit value in both fields. Going through a signed 32-bit integer would turn it
    // negative, and dropping unknown modifier bits would change it. The binding is not valid, yet
    // it has to survive the round trip.
    const ShortcutBinding largest{4294967295u, M(4294967295u)};
    EXPECT_EQ(decodeBinding(QJsonDocument(largest.toJson()).toJson()), largest);
}

// Both fields are required and must be whole numbers from 0 to 4294967295. The spelling does not
// matter, so 49.0 and 9e0 are accepted and -0 reads as 0, while strings, booleans, null, arrays
// and objects are refused. Unknown extra fields are ignored.
TEST(ShortcutBindingTest, DecodingIsStrictAboutTypesButDoesNotValidate)
{
    struct Row {
        const char *json;
        // The oversized rows catch wrap-around: 4294967296 would become 0 in 32 bits, and
        // 18446744073709551665 is 2^64 + 49, which would wrap to the plausible key code 49.
        std::optional<ShortcutBinding> expected;
    };
    const Row rows[] = {
        {R"({"modifiers":9,"keyCode":49})", ShortcutBinding::standard},
        {R"({"keyCode":49,"modifiers":9,"extra":[1,2]})", ShortcutBinding::standard},
        {R"({"keyCode":10,"modifiers":17})", ShortcutBinding{10, M(17)}}, // invalid, still read
        {R"({"keyCode":49.0,"modifiers":9e0})", ShortcutBinding::standard},
        {R"({"keyCode":4294967295,"modifiers":0})", ShortcutBinding{4294967295u, M()}},
        {R"({"keyCode":-0,"modifiers":9})", ShortcutBinding{0, M(9)}},
        {R"({"keyCode":49})", std::nullopt},
        {R"({"modifiers":9})", std::nullopt},
        {R"({"keyCode":"49","modifiers":9})", std::nullopt},
        {R"({"keyCode":49,"modifiers":null})", std::nullopt},
        {R"({"keyCode":49,"modifiers":true})", std::nullopt},
        {R"({"keyCode":49,"modifiers":{"raw":9}})", std::nullopt},
        {R"({"keyCode":49,"modifiers":[1,8]})", std::nullopt},
        {R"({"keyCode":-1,"modifiers":9})", std::nullopt},
        {R"({"keyCode":49.5,"modifiers":9})", std::nullopt},
        {R"({"keyCode":4294967296,"modifiers":9})", std::nullopt},
        {R"({"keyCode":49,"modifiers":1e300})", std::nullopt},
        {R"({"keyCode":18446744073709551665,"modifiers":9})", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(decodeBinding(row.json), row.expected) << row.json;
}
