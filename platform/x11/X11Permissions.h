// Permissions on X11: the session has no accessibility or screen-recording gate, so both are granted.
#pragma once

#include "Permissions.h"

namespace vantrel::x11 {

class X11Permissions final : public Permissions {
public:
    bool accessibilityTrusted() override { return true; }
    bool requestAccessibility(bool) override { return true; }
    bool screenCapturePreflight() override { return true; }
    bool requestScreenCapture() override { return true; }
    // There is no privacy settings page to open on X11.
    bool openPrivacySettings(const QString &anchor) override;
    bool revealFile(const QString &path) override;
};

} // namespace vantrel::x11
