/*
 * Checks how a language preference is spelled in storage, how it turns into a display language,
 * and how the store loads and saves it. Stored text must match a known spelling exactly, while the
 * system's language list is read loosely, by the leading part of its first entry. The system
 * preference is the fallback in storage: it stands for an absent key as well as for a value that
 * can't be understood.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {
// Written out here because the stores below are built without a key: the tests pass only while
// this text equals the store's default key.
const QString key = QStringLiteral("Vantrel.languagePreference.v1");
} // namespace

TEST(LanguagePreferenceTest, RawValues)
{
    EXPECT_EQ(rawValue(DisplayLanguage::japanese), "ja");
    EXPECT_EQ(rawValue(DisplayLanguage::english), "en");
    EXPECT_EQ(displayLanguageFromRaw("en"), DisplayLanguage::english);
    // "system" is a preference but not a display language; it has to be resolved first.
    EXPECT_EQ(displayLanguageFromRaw("system"), std::nullopt);
    using P = AppLanguagePreference;
    EXPECT_EQ(allAppLanguagePreferences, (std::array{P::system, P::japanese, P::english}));
    for (AppLanguagePreference p : allAppLanguagePreferences)
        EXPECT_EQ(appLanguagePreferenceFromRaw(rawValue(p)), p);
    EXPECT_EQ(appLanguagePreferenceFromRaw("system"), AppLanguagePreference::system);
    // No case folding, trimming or region handling here, although resolve() accepts "ja-JP" and
    // "JA_jp" from the system's list.
    for (const char *unknown : {"de", "", "JA", "ja-JP", " en"})
        EXPECT_EQ(appLanguagePreferenceFromRaw(unknown), std::nullopt) << unknown;
}

TEST(LanguagePreferenceTest, ResolvesTheFirstPreferredLanguageOnly)
{
    struct Row {
        QStringList preferred;
        DisplayLanguage language;
    };
    // The first entry is split at "-" or "_" and its first piece compared without regard to case.
    // "jav" fails because the whole piece must match, and {"zh", "ja"} gives English because later
    // entries are not consulted.
    const Row rows[] = {
        {{}, DisplayLanguage::english},
        {{"ja"}, DisplayLanguage::japanese},
        {{"ja-JP", "en"}, DisplayLanguage::japanese},
        {{"JA_jp"}, DisplayLanguage::japanese},
        {{"ja-Hira"}, DisplayLanguage::japanese},
        {{"--ja"}, DisplayLanguage::japanese}, // empty pieces are dropped
        {{"en-JP"}, DisplayLanguage::english},
        {{"fr"}, DisplayLanguage::english},
        {{"zh", "ja"}, DisplayLanguage::english},
        {{"---"}, DisplayLanguage::english},
        {{""}, DisplayLanguage::english},
        {{"jav"}, DisplayLanguage::english},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(resolve(row.preferred), row.language) << row.preferred.join(',').toStdString();
        EXPECT_EQ(resolve(AppLanguagePreference::system, row.preferred), row.language);
        // An explicit choice wins whatever the list holds, even an empty one.
        EXPECT_EQ(resolve(AppLanguagePreference::japanese, row.preferred), DisplayLanguage::japanese);
        EXPECT_EQ(resolve(AppLanguagePreference::english, row.preferred), DisplayLanguage::english);
    }
}

TEST(AppLanguageStoreTest, LoadComparesExactly)
{
    struct Row {
        const char *name;
        std::optional<UserDefaultsValue> stored;
        AppLanguagePreference loaded;
    };
    // The byte array and the list carry the same letters as the "ja" string, but a value of
    // another kind is not converted and loads as system.
    const Row rows[] = {
        {"absent", std::nullopt, AppLanguagePreference::system},
        {"ja", QString("ja"), AppLanguagePreference::japanese},
        {"en", QString("en"), AppLanguagePreference::english},
        {"system", QString("system"), AppLanguagePreference::system},
        {"JA", QString("JA"), AppLanguagePreference::system},
        {"de", QString("de"), AppLanguagePreference::system},
        {"data", QByteArray("ja"), AppLanguagePreference::system},
        {"list", QStringList{"ja"}, AppLanguagePreference::system},
    };
    for (const Row &row : rows) {
        MemoryUserDefaults defaults;
        if (row.stored)
            defaults.setValue(key, *row.stored);
        EXPECT_EQ(AppLanguageStore(defaults).load(), row.loaded) << row.name;
    }
}

TEST(AppLanguageStoreTest, SystemIsStoredByRemovingTheKey)
{
    MemoryUserDefaults defaults;
    AppLanguageStore store(defaults); // the default key
    store.save(AppLanguagePreference::japanese);
    EXPECT_EQ(defaults.string(key), "ja");
    store.save(AppLanguagePreference::english);
    EXPECT_EQ(defaults.string(key), "en");
    EXPECT_EQ(store.load(), AppLanguagePreference::english);
    store.save(AppLanguagePreference::system);
    // Removing the key makes choosing system the same stored state as never having chosen, so
    // load() needs no separate case for it.
    EXPECT_FALSE(defaults.contains(key));
    EXPECT_EQ(store.load(), AppLanguagePreference::system);
}
