// Simulated privacy permissions: granted or denied by the test, with a record of every request.
#include "platform/sim/SimPermissions.h"

namespace vantrel::sim {

bool SimPermissions::requestAccessibility(bool prompt)
{
    if (prompt) {
        ++accessibilityPrompts;
        if (grantsAccessibilityWhenPrompted)
            accessibility = true;
    }
    return accessibility;
}

bool SimPermissions::requestScreenCapture()
{
    ++screenCaptureRequests;
    if (grantsScreenCaptureWhenAsked)
        screenCapture = true;
    return screenCapture;
}

bool SimPermissions::openPrivacySettings(const QString &anchor)
{
    if (!settingsOpen)
        return false;
    openedAnchors.append(anchor);
    return true;
}

bool SimPermissions::revealFile(const QString &path)
{
    if (!fileViewerOpens)
        return false;
    revealedPaths.append(path);
    return true;
}

} // namespace vantrel::sim
