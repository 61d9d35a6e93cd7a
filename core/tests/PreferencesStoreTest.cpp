/*
 * Checks that launcher preferences are stored as one JSON document and come back sanitized. Bad
 * input is handled at two levels: a number of the right type but outside its limits is corrected
 * on its own, while a missing field, a wrong type or damaged bytes discard the whole document in
 * favour of the defaults. Loading leaves the stored bytes alone, so a bad document stays until the
 * next save. save() sanitizes before encoding, whereas encode() on its own refuses numbers that
 * are not finite.
 */
#include "core/LauncherPreferences.h"
#include "core/MemoryUserDefaults.h"
#include "core/PreferencesStore.h"
#include "core/tests/BadDocuments.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
const QString key = QStringLiteral("Vantrel.preferences.v1");

// Compared byte for byte, so it fixes the field order, the absence of spaces and 1.0 being written
// as 1.
const QByteArray defaultDocument =
    R"({"iconPositions":{},"listPositions":{},"opacity":1,"shortcut":{"keyCode":49,"modifiers":9}})";

// Differs from the defaults in every field, so a load that falls back can't pass for a successful
// one. The values are already within limits, so sanitizing leaves them unchanged.
LauncherPreferences custom()
{
    LauncherPreferences p;
    p.shortcut = {0, {ShortcutModifiers::control, ShortcutModifiers::option}};
    p.opacity = 0.65;
    p.iconPositions = {{"1B2C3D4E-0000-4000-8000-00000000000A", {0.1, 0.9}}, {"display-7", {1, 0}}};
    p.listPositions = {{"display-7", {0.3333333333333333, 0.5}}};
    return p;
}

// store is initialized from defaults, and members are initialized in order of declaration, so
// defaults has to come first.
struct Fixture {
    MemoryUserDefaults defaults;
    PreferencesStore store{defaults, key};

    // Puts the bytes in place directly, since save() would sanitize them and could not produce the
    // bad documents.
    LauncherPreferences loadStored(const QByteArray &document)
    {
        defaults.setData(key, document);
        return store.load();
    }
};

} // namespace

TEST(LauncherPreferencesTest, Sanitized)
{
    struct Row {
        const char *name;
        LauncherPreferences in;
        LauncherPreferences out;
    };
    LauncherPreferences invalidShortcut;
    // Shift alone doesn't make a valid shortcut; the key code is replaced along with the
    // modifiers, giving the complete default shortcut.
    invalidShortcut.shortcut = {0, ShortcutModifiers::shift};
    // highOut is left as it is: 7 is clamped to 1, which is also the default opacity. NaN gives 1
    // too, but as the default and not by clamping.
    LauncherPreferences low, high, nan, lowOut, highOut;
    low.opacity = 0.1;
    lowOut.opacity = 0.4;
    high.opacity = 7;
    nan.opacity = kNan;
    LauncherPreferences positions, positionsOut;
    positions.iconPositions = {{"a", {-2, 3}}, {"b", {kNan, 0.5}}};
    // An empty display name is still a valid key: sanitizing corrects positions but removes no
    // entries.
    positions.listPositions = {{"", {0.2, 0.2}}};
    positionsOut.iconPositions = {{"a", {0, 1}}, {"b", {0.5, 0.5}}};
    positionsOut.listPositions = {{"", {0.2, 0.2}}};
    // clang-format off
    const Row rows[] = {
        {"defaults", {}, {}},
        {"shift-only shortcut", invalidShortcut, {}},
        {"opacity 0.1", low, lowOut},
        {"opacity 7", high, highOut},
        {"opacity NaN", nan, {}},
        {"positions, none dropped", positions, positionsOut},
        {"custom", custom(), custom()},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(row.in.sanitized(), row.out) << row.name;
}

TEST(PreferencesStoreTest, NothingStoredLoadsTheDefaults)
{
    Fixture f;
    const LauncherPreferences loaded = f.store.load();
    EXPECT_EQ(loaded, LauncherPreferences{});
    EXPECT_EQ(loaded.shortcut, (ShortcutBinding{49, ShortcutModifiers(9)}));
    EXPECT_EQ(loaded.opacity, 1.0);
    EXPECT_FALSE(f.defaults.contains(key)); // loading writes nothing
}

TEST(PreferencesStoreTest, SavesTheDocumentWithItsKeyNamesAndNumbers)
{
    Fixture f;
    // Defaults are written out in full; saving them doesn't remove the key.
    f.store.save({});
    EXPECT_EQ(f.defaults.data(key), defaultDocument);

    LauncherPreferences p;
    p.iconPositions = {{"display-2", {0.25, 1}}};
    f.store.save(p);
    EXPECT_EQ(f.defaults.data(key), R"({"iconPositions":{"display-2":{"x":0.25,"y":1}},"listPositions":{},"opacity":1,)"
                                    R"("shortcut":{"keyCode":49,"modifiers":9}})");
}

TEST(PreferencesStoreTest, RoundTripsAndSanitizesOnSave)
{
    Fixture f;
    f.store.save(custom());
    EXPECT_EQ(f.store.load(), custom());

    LauncherPreferences dirty = custom();
    dirty.opacity = kNan;
    // Modifier bit 16 is not simply dropped to leave 1: the whole shortcut goes back to the
    // standard one.
    dirty.shortcut.modifiers = ShortcutModifiers(16 | 1);
    // Each coordinate is repaired by itself: -1 is clamped to 0 and NaN becomes 0.5. Without this
    // step in save() the NaN would make encoding fail.
    dirty.listPositions["display-7"] = {-1, kNan};
    f.store.save(dirty);
    const LauncherPreferences loaded = f.store.load();
    EXPECT_EQ(loaded.opacity, 1.0);
    EXPECT_EQ(loaded.shortcut, ShortcutBinding::standard);
    EXPECT_EQ(loaded.listPositions.at("display-7"), (LauncherPosition{0, 0.5}));
    EXPECT_EQ(loaded.iconPositions, custom().iconPositions);
}

TEST(PreferencesStoreTest, ReadableDocumentsLoadSanitized)
{
    struct Row {
        const char *json;
        double opacity;
        ShortcutBinding shortcut;
        LauncherPositions icons;
    };
    const ShortcutBinding commandF1{122, ShortcutModifiers::command};
    // clang-format off
    const Row rows[] = {
        {R"({"shortcut":{"keyCode":122,"modifiers":1},"opacity":0.1,"iconPositions":{},"listPositions":{}})",
         0.4, commandF1, {}},
        {R"({"listPositions":{},"iconPositions":{},"opacity":7,"shortcut":{"modifiers":1,"keyCode":122}})",
         1.0, commandF1, {}},
        {R"({"shortcut":{"keyCode":122,"modifiers":8},"opacity":0.5,"iconPositions":{},"listPositions":{}})",
         0.5, ShortcutBinding::standard, {}},
        {R"({"shortcut":{"keyCode":49,"modifiers":9},"opacity":0.5,"iconPositions":{"d":{"x":-2,"y":3}},)"
         R"("listPositions":{},"future":[1,{"z":null}]})",
         0.5, ShortcutBinding::standard, {{"d", {0, 1}}}},
        {R"({"shortcut":{"keyCode":49,"modifiers":9},"opacity":-0,"iconPositions":{"d":{"y":1e-320,"x":1e308}},)"
         R"("listPositions":{}})",
         0.4, ShortcutBinding::standard, {{"d", {1, 1e-320}}}},
    };
    // clang-format on
    for (const Row &row : rows) {
        Fixture f;
        const LauncherPreferences loaded = f.loadStored(row.json);
        EXPECT_EQ(loaded.opacity, row.opacity) << row.json;
        EXPECT_EQ(loaded.shortcut, row.shortcut) << row.json;
        EXPECT_EQ(loaded.iconPositions, row.icons) << row.json;
    }
}

TEST(PreferencesStoreTest, OneBadFieldLosesTheWholeDocument)
{
    // The intact fields hold values other than the defaults, such as opacity 0.5 and key code 0,
    // so a partly kept document would be noticed. 4294967296 is 2^32, which would turn into 0 if
    // it were cut to 32 bits instead of being refused.
    const char *docs[] = {
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":0.5,"iconPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":0.5,"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"iconPositions":{},"listPositions":{}})",
        R"({"opacity":0.5,"iconPositions":{},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0},"opacity":0.5,"iconPositions":{},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":null,"iconPositions":{},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":"0.5","iconPositions":{},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":0.5,"iconPositions":[],"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":0.5,"iconPositions":{"d":{"x":1}},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":0.5,"iconPositions":{"d":{"x":1,"y":null}},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":0.5,"iconPositions":{"d":[0.5,0.5]},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":3},"opacity":0.5,"iconPositions":{"d":null},"listPositions":{}})",
        R"({"shortcut":{"keyCode":-49,"modifiers":3},"opacity":0.5,"iconPositions":{},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0.5,"modifiers":3},"opacity":0.5,"iconPositions":{},"listPositions":{}})",
        R"({"shortcut":{"keyCode":0,"modifiers":4294967296},"opacity":0.5,"iconPositions":{},"listPositions":{}})",
        R"({"shortcut":{"keyCode":1e300,"modifiers":3},"opacity":0.5,"iconPositions":{},"listPositions":{}})",
        R"({"shortcut":[0,3],"opacity":0.5,"iconPositions":{},"listPositions":{}})",
    };
    for (const char *doc : docs) {
        Fixture f;
        EXPECT_EQ(f.loadStored(doc), LauncherPreferences{}) << doc;
        // load() must not repair or delete what it can't read.
        EXPECT_EQ(f.defaults.data(key), QByteArray(doc)) << "the bad document stays until the next save";
    }
}

TEST(PreferencesStoreTest, DamagedDocumentsLoadTheDefaultsAndTheNextSaveWritesACleanOne)
{
    Fixture f;
    f.store.save(custom());
    // A copy is needed because the loop overwrites the stored value; it serves as the base for the
    // damaged variants and as the expected result.
    const QByteArray valid = *f.defaults.data(key);
    for (const test::BadDocument &bad : test::badDocuments(valid)) {
        f.defaults.setData(key, bad.bytes);
        EXPECT_EQ(f.store.load(), LauncherPreferences{}) << bad.name;
        f.store.save(custom());
        // Equal bytes also show that encoding the same preferences again gives the same document,
        // with nothing carried over from the damaged one.
        EXPECT_EQ(f.defaults.data(key), valid) << bad.name;
    }
}

TEST(PreferencesStoreTest, AValueOfAnotherKindLoadsTheDefaults)
{
    Fixture f;
    // The text is a valid document, but only a value stored as data is decoded. As it holds the
    // defaults itself, the result is the same preferences either way.
    f.defaults.setString(key, QString::fromUtf8(defaultDocument));
    EXPECT_EQ(f.store.load(), LauncherPreferences{});
    f.defaults.setStringList(key, {QString::fromUtf8(defaultDocument)});
    EXPECT_EQ(f.store.load(), LauncherPreferences{});
}

TEST(PreferencesStoreTest, EncodingRefusesNonFiniteNumbersInsteadOfWritingNull)
{
    LauncherPreferences p;
    p.opacity = kNan;
    // JSON has no notation for NaN or infinity, and a null in their place would make the next load
    // discard the whole document.
    EXPECT_EQ(PreferencesStore::encode(p), std::nullopt);
    p.opacity = 1;
    // The check also covers numbers nested inside positions, not just the opacity.
    p.listPositions = {{"d", {0.5, std::numeric_limits<double>::infinity()}}};
    EXPECT_EQ(PreferencesStore::encode(p), std::nullopt);
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so writing fewer than 17 significant digits
    // would lose it.
    p.listPositions = {{"d", {0.5, 0.1 + 0.2}}};
    // ASSERT stops the test here, because dereferencing an empty optional on the next line would
    // be undefined behaviour.
    ASSERT_TRUE(PreferencesStore::encode(p));
    EXPECT_EQ(PreferencesStore::decode(*PreferencesStore::encode(p)), p); // doubles round-trip exactly
}
