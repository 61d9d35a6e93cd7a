// Permissions on X11: the session has no accessibility or screen-recording gate, so both are granted.
#pragma once

#include "platform/Permissions.h"

#include <QDBusConnection>

namespace vantrel::x11 {

class X11Permissions final : public Permissions {
public:
    // The bus on which the desktop's file manager is asked to show a file.
    explicit X11Permissions(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool accessibilityTrusted() override { return true; }
    bool requestAccessibility(bool) override { return true; }
    bool screenCapturePreflight() override { return true; }
    bool requestScreenCapture() override { return true; }
    // There is no privacy settings page to open on X11.
    bool openPrivacySettings(const QString &anchor) override;
    // The file manager shows the file selected, else its folder opens; false for a missing file.
    bool revealFile(const QString &path) override;

private:
    QDBusConnection m_bus;
};

} // namespace vantrel::x11
