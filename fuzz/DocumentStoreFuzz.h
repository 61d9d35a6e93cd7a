// The properties every JSON document store keeps, whatever bytes it finds under its key.
#pragma once

#include "fuzz/FuzzCheck.h"

#include "core/MemoryUserDefaults.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace vantrel::fuzz {

// Loading gives a sanitized value, the defaults when the document is unreadable; the next save
// writes a document that decodes to exactly the loaded value. Returns the loaded value.
template<typename Store>
auto checkDocumentStore(const std::uint8_t *data, std::size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString key(Store::defaultKey);
    MemoryUserDefaults defaults;
    Store store(defaults);
    defaults.setData(key, stored);

    const auto loaded = store.load();
    using Value = std::remove_const_t<decltype(loaded)>;
    FUZZ_CHECK(loaded == loaded.sanitized());
    if (!Store::decode(stored))
        FUZZ_CHECK(loaded == Value{});

    store.save(loaded);
    const std::optional<QByteArray> saved = defaults.data(key);
    FUZZ_CHECK(saved.has_value());
    FUZZ_CHECK(Store::decode(*saved) == loaded);
    FUZZ_CHECK(store.load() == loaded);
    return loaded;
}

} // namespace vantrel::fuzz
