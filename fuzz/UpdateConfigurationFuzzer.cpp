// Fuzzes the update feed address and key check: it either throws its error or yields a usable pair.
#include "fuzz/FuzzCheck.h"

#include "core/UpdateConfiguration.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace vantrel;

namespace {
// First byte: bit 0 drops the feed, bit 1 drops the key. Then "feed\0key".
std::optional<QString> part(QByteArrayView bytes, bool absent)
{
    // An empty part still gives a present, empty string; only the flag bit gives nullopt, so both
    // cases reach the constructor.
    return absent ? std::nullopt : std::optional<QString>(QString::fromUtf8(bytes));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The flag byte must exist: without this, data[0] would be read out of bounds and size - 1
    // would wrap.
    if (size == 0)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView feedBytes = split < 0 ? input : input.first(split);
    // A separator in last place makes split + 1 equal the input's size, which sliced() accepts and
    // answers with an empty key. Later zero bytes stay in the key.
    const QByteArrayView keyBytes = split < 0 ? QByteArrayView() : input.sliced(split + 1);
    const std::optional<QString> feed = part(feedBytes, data[0] & 1);
    const std::optional<QString> key = part(keyBytes, data[0] & 2);
    try {
        // Only UpdateConfiguration::Error counts as a refusal; another exception type escapes and
        // stops the fuzzer.
        const UpdateConfiguration configuration(feed, key);
        FUZZ_CHECK(configuration.feedURL.isValid());
        FUZZ_CHECK(configuration.feedURL.scheme() == QLatin1StringView("https"));
        FUZZ_CHECK(!configuration.feedURL.host().isEmpty());
        FUZZ_CHECK(!configuration.feedURL.hasFragment() && configuration.feedURL.userInfo().isEmpty());
        // Dereferencing key relies on the constructor having thrown when the key is absent.
        FUZZ_CHECK(configuration.publicKey == key->trimmed());
        // toLatin1() turns characters outside Latin-1 into '?', which is not in the Base64
        // alphabet, so the strict decoding fails on them too.
        const auto decoded =
            QByteArray::fromBase64Encoding(configuration.publicKey.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        FUZZ_CHECK(decoded && decoded.decoded.size() == UpdateConfiguration::publicKeyBytes);
    } catch (const UpdateConfiguration::Error &) {
    }
    return 0;
}
