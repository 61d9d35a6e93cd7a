/*
 * Checks how favorite apps and the cursor's destination are stored and read back, and how a saved
 * display and a point map onto the connected screens. Most tests walk a table of inputs and
 * expected results and print the input of a failing row. The store tests run against an in-memory
 * defaults object, comparing both the raw stored value and what `load()` makes of it. Damaged
 * documents are fed to one store in turn, with a save after each to show that it recovers.
 */
#include "core/CursorDestination.h"
#include "core/FavoriteAppsStore.h"
#include "core/MemoryUserDefaults.h"
#include "core/tests/BadDocuments.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
const QString favoritesKey = QStringLiteral("Vantrel.favoriteApps.v1");
const QString destinationKey = QStringLiteral("Vantrel.cursorDestination.v1");
// The upper-case form is the expected result; lower-case and mixed-case inputs are compared
// against it.
const QString uuid = QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");

} // namespace

TEST(FavoriteAppsStoreTest, Identity)
{
    struct Row {
        std::optional<QString> identifier, path;
        std::optional<QString> identity;
    };
    // The identifier wins over the path when both are given. An empty string counts the same as an
    // absent one, and with neither left there is no identity.
    const Row rows[] = {
        {"org.gnome.Terminal", "/usr/share/applications/org.gnome.Terminal.desktop", "bundle:org.gnome.Terminal"},
        {"", "/usr/bin/xterm", "path:/usr/bin/xterm"},
        {std::nullopt, "/usr/bin/xterm", "path:/usr/bin/xterm"},
        {std::nullopt, "", std::nullopt},
        {"", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(FavoriteAppsStore::identity(row.identifier, row.path), row.identity)
            << row.identifier.value_or("<none>").toStdString();
}

TEST(FavoriteAppsStoreTest, SavesASortedListWithoutEmptyStrings)
{
    MemoryUserDefaults defaults;
    FavoriteAppsStore store(defaults, favoritesKey);
    // The input is out of order and holds an empty string, so sorting and filtering are both
    // needed to get `a`, `b`.
    store.save({"b", "a", ""});
    EXPECT_EQ(defaults.stringList(favoritesKey), (QStringList{"a", "b"}));

    // Code-point order: U+1F600 (a surrogate pair) sorts after U+FF21, unlike UTF-16 units.
    const QString emoji = QString::fromUtf8("path:😀"), fullwidth = QString::fromUtf8("path:Ａ");
    // In UTF-16 the emoji starts with the unit 0xD83D, below 0xFF21, so comparing units would put
    // it before the full-width letter. `Z` before `z` shows that case is not folded.
    store.save({emoji, fullwidth, "bundle:z", "bundle:Z"});
    EXPECT_EQ(defaults.stringList(favoritesKey), (QStringList{"bundle:Z", "bundle:z", fullwidth, emoji}));

    store.save({"bundle:only"});
    EXPECT_EQ(defaults.stringList(favoritesKey), QStringList{"bundle:only"});
    store.save({});
    EXPECT_EQ(defaults.stringList(favoritesKey), QStringList{}); // stored, not removed
    // A list left with nothing after filtering is stored as an empty list, just as an empty input
    // is.
    store.save({""});
    EXPECT_EQ(defaults.stringList(favoritesKey), QStringList{});
}

TEST(FavoriteAppsStoreTest, Load)
{
    struct Row {
        const char *name;
        // None leaves the key unset, which is a different case from a stored empty list.
        std::optional<UserDefaultsValue> stored;
        QSet<QString> loaded;
    };
    // clang-format off
    const Row rows[] = {
        {"nothing stored", std::nullopt, {}},
        {"duplicates and empties", QStringList{"x", "", "x"}, {"x"}},
        {"one", QStringList{"bundle:a"}, {"bundle:a"}},
        {"empty list", QStringList{}, {}},
        {"a string", QString("bundle:a"), {}},
        {"data", QByteArray("[\"bundle:a\"]"), {}},
    };
    // clang-format on
    for (const Row &row : rows) {
        // New defaults for each row, so a value from an earlier row cannot reach one that stores
        // nothing.
        MemoryUserDefaults defaults;
        if (row.stored)
            defaults.setValue(favoritesKey, *row.stored);
        // A value of another type, a string or raw data, loads as an empty set even when its text
        // names an app.
        EXPECT_EQ(FavoriteAppsStore(defaults, favoritesKey).load(), row.loaded) << row.name;
    }
}

TEST(CursorDestinationPreferencesTest, Sanitized)
{
    using P = CursorDestinationPreferences;
    const ShortcutBinding commandD{2, ShortcutModifiers::command};
    struct Row {
        P in;
        P out;
    };
    // The two fields are repaired independently. A display key must have the hyphenated 8-4-4-4-12
    // hexadecimal form and is put in upper case; braces, missing hyphens, a `G`, a `+` or a
    // leading space drop it while the shortcut stays. A refused shortcut becomes
    // `displaySelection` while the display key stays.
    const Row rows[] = {
        {{}, {}},
        {{uuid, commandD}, {uuid, commandD}},
        {{uuid.toLower(), commandD}, {uuid, commandD}},
        {{"6ba7B810-9dad-11d1-80b4-00C04FD430C8", commandD}, {uuid, commandD}},
        {{"00000000-0000-0000-0000-000000000000", commandD}, {"00000000-0000-0000-0000-000000000000", commandD}},
        {{"display-2", commandD}, {std::nullopt, commandD}},
        {{"{" + uuid + "}", commandD}, {std::nullopt, commandD}},
        {{"6BA7B8109DAD11D180B400C04FD430C8", commandD}, {std::nullopt, commandD}},
        {{"6BA7B810-9DAD-11D1-80B4-00C04FD430CG", commandD}, {std::nullopt, commandD}},
        {{"6BA7B810+9DAD-11D1-80B4-00C04FD430C8", commandD}, {std::nullopt, commandD}},
        {{" " + uuid, commandD}, {std::nullopt, commandD}},
        {{"", commandD}, {std::nullopt, commandD}},
        {{uuid, {2, ShortcutModifiers::shift}}, {uuid, ShortcutBinding::displaySelection}},
        {{uuid, {10, ShortcutModifiers::command}}, {uuid, ShortcutBinding::displaySelection}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.in.sanitized(), row.out) << row.in.displayKey.value_or("<none>").toStdString();
}

TEST(CursorDestinationStoreTest, SavesTheDocumentAndOmitsAnAbsentKey)
{
    MemoryUserDefaults defaults;
    CursorDestinationStore store(defaults, destinationKey);
    // Loading before anything was saved gives the defaults.
    EXPECT_EQ(store.load(), CursorDestinationPreferences{});

    store.save({});
    // Compares the exact text, so member order and spacing are part of the check. An absent
    // display key is left out rather than written as null.
    EXPECT_EQ(defaults.data(destinationKey), R"({"selectionShortcut":{"keyCode":49,"modifiers":13}})");
    // Passed in lower case but expected in upper case in the stored text, so the key is normalized
    // before writing, not just on loading.
    store.save({uuid.toLower(), {2, ShortcutModifiers::command}});
    EXPECT_EQ(
        defaults.data(destinationKey),
        R"({"displayKey":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","selectionShortcut":{"keyCode":2,"modifiers":1}})");
    EXPECT_EQ(store.load(), (CursorDestinationPreferences{uuid, {2, ShortcutModifiers::command}}));
    // The malformed display key is lost and the shortcut is already the default one, so the result
    // equals a default-constructed value.
    store.save({"display-3", ShortcutBinding::displaySelection});
    EXPECT_EQ(store.load(), CursorDestinationPreferences{});
}

TEST(CursorDestinationStoreTest, ReadableDocumentsLoadSanitized)
{
    using P = CursorDestinationPreferences;
    struct Row {
        const char *json;
        P loaded;
    };
    // These documents have the right structure, so only the unusable part is replaced. A null or
    // malformed display key leaves the shortcut alone, and modifiers of 8 reset the shortcut but
    // keep the display key. Member order and unknown members make no difference.
    const Row rows[] = {
        {R"({"displayKey":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","selectionShortcut":{"keyCode":49,"modifiers":13}})",
         {uuid, ShortcutBinding::displaySelection}},
        {R"({"displayKey":"display-1","selectionShortcut":{"keyCode":2,"modifiers":1}})",
         {std::nullopt, {2, ShortcutModifiers::command}}},
        {R"({"displayKey":null,"selectionShortcut":{"keyCode":2,"modifiers":1}})",
         {std::nullopt, {2, ShortcutModifiers::command}}},
        {R"({"selectionShortcut":{"keyCode":2,"modifiers":8},"displayKey":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"})",
         {uuid, ShortcutBinding::displaySelection}},
        {R"({"selectionShortcut":{"modifiers":1,"keyCode":2},"other":{"nested":[true]}})",
         {std::nullopt, {2, ShortcutModifiers::command}}},
    };
    for (const Row &row : rows) {
        MemoryUserDefaults defaults;
        defaults.setData(destinationKey, row.json);
        EXPECT_EQ(CursorDestinationStore(defaults, destinationKey).load(), row.loaded) << row.json;
    }
}

TEST(CursorDestinationStoreTest, UnreadableDocumentsLoadTheDefaultsAndTheNextSaveWritesACleanOne)
{
    MemoryUserDefaults defaults;
    CursorDestinationStore store(defaults, destinationKey);
    // Differs from the defaults in both fields, so a load that kept either part of a bad document
    // would fail the comparison.
    const CursorDestinationPreferences remembered{uuid, {2, ShortcutModifiers::command}};
    store.save(remembered);
    // Serves twice: as the base for the damaged variants and as the exact bytes expected after
    // each later save.
    const QByteArray valid = *defaults.data(destinationKey);

    // Some variants cut off the last byte and append another member, so `valid` has to end with
    // its closing brace.
    std::vector<test::BadDocument> docs = test::badDocuments(valid);
    // Here a member is missing, has the wrong type or holds an unusable value, and the whole
    // document is given up. With `displayKey` 42 the good shortcut is lost too, whereas the string
    // `display-1` in the test above costs only the display key.
    const char *destinationDocs[] = {
        R"({"displayKey":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"})",
        R"({"displayKey":42,"selectionShortcut":{"keyCode":2,"modifiers":1}})",
        R"({"displayKey":["6BA7B810-9DAD-11D1-80B4-00C04FD430C8"],"selectionShortcut":{"keyCode":2,"modifiers":1}})",
        R"({"displayKey":"\udfff","selectionShortcut":{"keyCode":2,"modifiers":1}})",
        R"({"selectionShortcut":null})",
        R"({"selectionShortcut":{"keyCode":2,"modifiers":-1}})",
        R"({"selectionShortcut":{"keyCode":2,"modifiers":null}})",
    };
    // The text doubles as the name, so a failure prints the document itself.
    for (const char *doc : destinationDocs)
        docs.push_back({doc, doc});
    for (const test::BadDocument &bad : docs) {
        defaults.setData(destinationKey, bad.bytes);
        EXPECT_EQ(store.load(), CursorDestinationPreferences{}) << bad.name;
        // Saving over the bad document must give the same bytes as the first save, with nothing of
        // the damage carried over.
        store.save(remembered);
        EXPECT_EQ(defaults.data(destinationKey), valid) << bad.name;
    }
    // The same readable text, but stored as a string instead of data, is not accepted either.
    defaults.setString(destinationKey, QString::fromUtf8(valid));
    EXPECT_EQ(store.load(), CursorDestinationPreferences{});
}

TEST(CursorDestinationPolicyTest, Index)
{
    const QString k = "K", a = "A", b = "B";
    struct Row {
        std::optional<QString> saved;
        QStringList connected;
        std::optional<qsizetype> index;
    };
    // A saved key counts only when it matches exactly one connected display; with `K` connected
    // twice the choice is ambiguous and there is no index. An empty saved key is compared like
    // other text and finds the empty entry at 1, while an absent one matches nothing.
    const Row rows[] = {
        {k, {a, k, b}, 1},
        {k, {k}, 0},
        {k, {a, k, k}, std::nullopt},
        {k, {a, b}, std::nullopt},
        {k, {}, std::nullopt},
        {"k", {a, k}, std::nullopt}, // no case folding
        {std::nullopt, {a, k}, std::nullopt},
        {"", {a, "", b}, 1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CursorDestinationPolicy::index(row.saved, row.connected), row.index)
            << row.saved.value_or("<none>").toStdString() << " in " << row.connected.join(',').toStdString();
}

// The result is measured from the screen's left and top edges, with y flipped: on a 1080-high
// screen at 0, y 50 becomes 1080 - 50 = 1030. On the screen at 1920, 200 with height 1024, the
// point 2000, 500 becomes 2000 - 1920 = 80 and 200 + 1024 - 500 = 724.
TEST(CursorTargetGeometryTest, LocalPoint)
{
    const Rect screen{0, 0, 1920, 1080};
    struct Row {
        Point point;
        Rect screen;
        // Results stay at least one point inside the edges: x 5000 becomes 1919, and y -300 flips
        // to 1380 and becomes 1079. None is for a screen without area or a value that is not
        // finite; an infinite coordinate is refused, not clamped.
        std::optional<Point> local;
    };
    // clang-format off
    const Row rows[] = {
        {{100, 50}, screen, Point{100, 1030}},
        {{-40, 50}, screen, Point{1, 1030}},
        {{100, 1080}, screen, Point{100, 1}},      // the top edge
        {{5000, -300}, screen, Point{1919, 1079}},
        {{2000, 500}, {1920, 200, 1280, 1024}, Point{80, 724}},
        {{0.3, 0.2}, {0, 0, 1, 0.5}, Point{0.5, 0.25}}, // narrower than two points: half the extent
        {{100, 50}, {0, 0, 0, 1080}, std::nullopt},
        // Read standardized, as every rectangle of the core: the same screens as above.
        {{100, 50}, {1920, 1080, -1920, -1080}, Point{100, 1030}},
        {{2000, 500}, {3200, 200, -1280, 1024}, Point{80, 724}},
        {{100, 50}, {0, 0, -0.0, 1080}, std::nullopt},
        {{100, 50}, {kNan, 0, 1920, 1080}, std::nullopt},
        {{100, 50}, {0, 0, 1920, std::numeric_limits<double>::infinity()}, std::nullopt},
        {{kNan, 50}, screen, std::nullopt},
        {{100, -std::numeric_limits<double>::infinity()}, screen, std::nullopt},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(CursorTargetGeometry::localPoint(row.point, row.screen), row.local)
            << row.point.x << "," << row.point.y << " on " << row.screen.x << "," << row.screen.y << " "
            << row.screen.width << "x" << row.screen.height;
}
