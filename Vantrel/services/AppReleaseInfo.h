// The running program's version, build and application id, and the texts that show them.
#pragma once

#include "platform/BundleInfo.h"
#include "Vantrel/services/WindowMoveDiagnostics.h"

#include <QString>

namespace vantrel {

// A value read once. A field the bundle lacks (or gives empty) holds "Unknown" in the language
// current at creation.
struct AppReleaseInfo {
    QString version;
    QString build;
    QString bundleID;

    explicit AppReleaseInfo(const BundleInfo &bundle);

    // "Version 1.2 (build 34)" in the current language.
    QString displayVersion() const;
    // The support text copied to the clipboard, always in English: name, version and build, the
    // operating system, the application id, then the latest move's diagnostics lines.
    QString diagnosticSummary(const WindowMoveDiagnostics &diagnostics = WindowMoveDiagnostics::shared()) const;

    // The system this runs on as it names itself, with its kernel: "Debian GNU/Linux 12 (bookworm),
    // Linux 6.1.0-18-amd64".
    static QString operatingSystem();
};

} // namespace vantrel
