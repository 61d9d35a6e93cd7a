// What the build tells the program about itself: version, build, id, update feed settings.
#pragma once

#include <QString>

#include <optional>

namespace vantrel {

struct BundleInfo {
    std::optional<QString> version;        // e.g. "1.2"
    std::optional<QString> build;          // e.g. "34"
    std::optional<QString> identifier;     // the application id
    std::optional<QString> updateFeedURL;  // absent in builds without a release feed
    std::optional<QString> updatePublicKey;
    QString path;                          // the program's own file
};

} // namespace vantrel
