// Fuzzes one value as the settings file stores it (the favorites' list among them) and the
// favorites and language stores reading whatever it decodes to.
#include "fuzz/FuzzCheck.h"

#include "core/FavoriteAppsStore.h"
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "core/SettingsFileUserDefaults.h"

#include <cstddef>
#include <cstdint>

using namespace vantrel;

// Decodes the input as one settings value, then puts that same value first under the favorites key
// and later under the language key of one in-memory defaults. Each store must load whatever type
// it finds there, save what it loaded and load the same again. Input that does not decode ends the
// run early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<UserDefaultsValue> value = SettingsFileUserDefaults::decode(stored);
    if (!value)
        return 0;
    // Only the value has to survive the round trip; the encoded bytes may differ from the input.
    FUZZ_CHECK(SettingsFileUserDefaults::decode(SettingsFileUserDefaults::encode(*value)) == value);

    MemoryUserDefaults defaults;
    const QString favoritesKey(FavoriteAppsStore::defaultKey);
    defaults.setValue(favoritesKey, *value);
    FavoriteAppsStore favorites(defaults);
    const QSet<QString> loaded = favorites.load();
    FUZZ_CHECK(!loaded.contains(QString()));
    favorites.save(loaded);
    const std::optional<QStringList> list = defaults.stringList(favoritesKey);
    FUZZ_CHECK(list && list->size() == loaded.size());
    // Strictly ascending UTF-8 rules out duplicates as well as disorder. Byte order differs from
    // QString's UTF-16 order: U+FF5E sorts before U+1F600 here, but after it in UTF-16.
    for (qsizetype i = 1; i < list->size(); ++i)
        FUZZ_CHECK((*list)[i - 1].toUtf8() < (*list)[i].toUtf8());
    FUZZ_CHECK(favorites.load() == loaded);

    const QString languageKey(AppLanguageStore::defaultKey);
    defaults.setValue(languageKey, *value);
    AppLanguageStore language(defaults);
    const AppLanguagePreference preference = language.load();
    language.save(preference);
    FUZZ_CHECK(language.load() == preference);
    return 0;
}
