// What the build tells the program about itself: version, build, id, update feed settings.
#pragma once

#include <QString>

#include <optional>

namespace vantrel {

// "Bundle" is the name kept from the platform where a program and its settings ship as one folder;
// here it is the program's file and what its build was configured with.
struct BundleInfo {
    std::optional<QString> version;       // e.g. "1.2"
    std::optional<QString> build;         // e.g. "34"
    std::optional<QString> identifier;    // the application id
    std::optional<QString> updateFeedURL; // absent in builds without a release feed
    std::optional<QString> updatePublicKey;
    QString path; // the program's own file
};

} // namespace vantrel
