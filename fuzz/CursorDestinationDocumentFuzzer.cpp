// Fuzzes the destination-display document: loading never fails and the next save is clean.
#include "FuzzCheck.h"

#include "CursorDestination.h"
#include "MemoryUserDefaults.h"

#include <cstddef>
#include <cstdint>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    MemoryUserDefaults defaults;
    CursorDestinationStore store(defaults);
    defaults.setData(QString(CursorDestinationStore::defaultKey), stored);

    const CursorDestinationPreferences loaded = store.load();
    FUZZ_CHECK(loaded == loaded.sanitized());
    FUZZ_CHECK(!loaded.displayKey || loaded.displayKey->size() == 36);
    if (!CursorDestinationStore::decode(stored))
        FUZZ_CHECK(loaded == CursorDestinationPreferences{});

    store.save(loaded);
    const std::optional<QByteArray> saved = defaults.data(QString(CursorDestinationStore::defaultKey));
    FUZZ_CHECK(saved.has_value());
    FUZZ_CHECK(CursorDestinationStore::decode(*saved) == loaded);
    FUZZ_CHECK(store.load() == loaded);
    return 0;
}
