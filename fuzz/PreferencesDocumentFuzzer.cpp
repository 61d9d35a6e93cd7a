// Fuzzes the launcher preferences document: loading never fails and the next save is clean.
#include "FuzzCheck.h"

#include "MemoryUserDefaults.h"
#include "PreferencesStore.h"

#include <cstddef>
#include <cstdint>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    MemoryUserDefaults defaults;
    PreferencesStore store(defaults);
    defaults.setData(QString(PreferencesStore::defaultKey), stored);

    const LauncherPreferences loaded = store.load();
    FUZZ_CHECK(loaded == loaded.sanitized());
    if (!PreferencesStore::decode(stored))
        FUZZ_CHECK(loaded == LauncherPreferences{});

    store.save(loaded);
    const std::optional<QByteArray> saved = defaults.data(QString(PreferencesStore::defaultKey));
    FUZZ_CHECK(saved.has_value());
    FUZZ_CHECK(PreferencesStore::decode(*saved) == loaded);
    FUZZ_CHECK(store.load() == loaded);
    return 0;
}
