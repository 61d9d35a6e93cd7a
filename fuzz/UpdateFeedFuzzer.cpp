// Fuzzes the release feed reader: any bytes either give a reason or releases that are safe to offer.
#include "fuzz/FuzzCheck.h"

#include "platform/updater/UpdateFeed.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace vantrel;

// Parses the bytes as a feed and checks whichever alternative comes back: a failure needs a
// message, while each release must keep the reader's own limits. The list then goes through the
// newest-release choice against a fixed version 1.0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto result = UpdateFeed::parse(xml);
    if (const auto *failure = std::get_if<UpdateFeed::Failure>(&result)) {
        FUZZ_CHECK(!failure->message.isEmpty());
        return 0;
    }
    const auto &releases = std::get<std::vector<UpdateFeed::Release>>(result);
    for (const UpdateFeed::Release &release : releases) {
        FUZZ_CHECK(UpdateFeed::isSecureUrl(release.update.downloadUrl));
        FUZZ_CHECK(release.signature.size() == UpdateFeed::signatureBytes);
        // Parsing the version text again must give the stored number, so the two cannot drift
        // apart.
        FUZZ_CHECK(UpdateFeed::parseVersion(release.update.version) == release.version);
        FUZZ_CHECK(release.update.title.size() <= UpdateFeed::maximumTitleLength);
        FUZZ_CHECK(!release.update.title.contains(u'\n'));
        // -1 is the only length accepted outside 1 to the maximum; zero fails.
        FUZZ_CHECK(release.update.length == -1
                   || (release.update.length > 0 && release.update.length <= UpdateFeed::maximumDownloadBytes));
    }
    if (const auto newest = UpdateFeed::newestNewerThan(releases, QVersionNumber({1, 0}))) {
        // Normalizing drops trailing zeros: 1.0.0 becomes 1, which Qt orders below 1.0, so it
        // cannot pass as newer.
        FUZZ_CHECK(newest->version.normalized() > QVersionNumber({1, 0}));
        // Equal versions may repeat in the list, hence <= here.
        for (const UpdateFeed::Release &release : releases)
            FUZZ_CHECK(release.version.normalized() <= newest->version.normalized());
    }
    return 0;
}
