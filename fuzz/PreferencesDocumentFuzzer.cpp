// Fuzzes the launcher preferences document: loading never fails and the next save is clean.
#include "fuzz/DocumentStoreFuzz.h"

#include "core/PreferencesStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    vantrel::fuzz::checkDocumentStore<vantrel::PreferencesStore>(data, size);
    return 0;
}
