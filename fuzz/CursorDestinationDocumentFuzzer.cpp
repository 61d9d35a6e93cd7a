// Fuzzes the destination-display document: loading never fails and the next save is clean.
#include "fuzz/DocumentStoreFuzz.h"

#include "core/CursorDestination.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto loaded = vantrel::fuzz::checkDocumentStore<vantrel::CursorDestinationStore>(data, size);
    FUZZ_CHECK(!loaded.displayKey || loaded.displayKey->size() == 36);
    return 0;
}
