// The privacy permissions the program needs, asking for them, and the system's settings and file views.
#pragma once

#include <QString>

namespace vantrel {

class Permissions {
public:
    virtual ~Permissions() = default;

    virtual bool accessibilityTrusted() = 0;
    // Shows the system's prompt when `prompt` is true; answers the current trust.
    virtual bool requestAccessibility(bool prompt) = 0;
    virtual bool screenCapturePreflight() = 0;
    // Asks for screen capture; answers whether it is granted now.
    virtual bool requestScreenCapture() = 0;
    // Opens the privacy settings at an anchor ("Privacy_Accessibility"); false when it could not.
    virtual bool openPrivacySettings(const QString &anchor) = 0;
    // Shows the file selected in the desktop's file manager; false when it could not.
    virtual bool revealFile(const QString &path) = 0;
};

} // namespace vantrel
