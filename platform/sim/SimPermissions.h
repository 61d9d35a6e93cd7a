// Simulated privacy permissions: granted or denied by the test, with a record of every request.
#pragma once

#include "platform/Permissions.h"

#include <QStringList>

namespace vantrel::sim {

class SimPermissions final : public Permissions {
public:
    bool accessibility = true;
    bool screenCapture = true;
    // What the user does when asked.
    bool grantsAccessibilityWhenPrompted = false;
    bool grantsScreenCaptureWhenAsked = false;
    bool settingsOpen = true; // openPrivacySettings succeeds
    bool fileViewerOpens = true;

    int accessibilityPrompts = 0;
    int screenCaptureRequests = 0;
    QStringList openedAnchors;
    QStringList revealedPaths;

    bool accessibilityTrusted() override { return accessibility; }
    bool requestAccessibility(bool prompt) override;
    bool screenCapturePreflight() override { return screenCapture; }
    bool requestScreenCapture() override;
    bool openPrivacySettings(const QString &anchor) override;
    bool revealFile(const QString &path) override;
};

} // namespace vantrel::sim
