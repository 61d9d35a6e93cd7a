// Whether the two privacy permissions are granted, asking for them, and the settings that grant them.
#pragma once

#include "platform/Permissions.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vantrel {

// Observable; main thread only. The flags are as fresh as their last reading: the service reads
// them again after each request, and refresh() reads them on demand.
class PermissionService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> settingsError READ settingsError NOTIFY settingsErrorChanged)
    Q_PROPERTY(bool accessibility READ accessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(bool screenCaptureRequested READ screenCaptureRequested NOTIFY screenCaptureRequestedChanged)
    Q_PROPERTY(bool screenCapture READ screenCapture NOTIFY screenCaptureChanged)

public:
    static constexpr QLatin1StringView accessibilityAnchor{"Privacy_Accessibility"};
    static constexpr QLatin1StringView screenCaptureAnchor{"Privacy_ScreenCapture"};

    // Reads both flags. `ownFile` is the program's own file, which revealCurrentApp() shows.
    // The permissions facility must outlive the service.
    PermissionService(Permissions &permissions, QString ownFile, QObject *parent = nullptr);

    // The text to show when the privacy settings could not be opened; none otherwise.
    const std::optional<QString> &settingsError() const { return m_settingsError; }
    bool accessibility() const { return m_accessibility; }
    // Whether screen capture was asked for during this run.
    bool screenCaptureRequested() const { return m_screenCaptureRequested; }
    bool screenCapture() const { return m_screenCapture; }

    // Reads both flags again.
    void refresh();
    // Shows the system's prompt, then reads both flags.
    void requestAccessibility();
    // Asks for screen capture, then reads both flags.
    void requestScreenCapture();
    // Opens the privacy settings at the anchor; sets settingsError when they could not be opened.
    void openSettings(const QString &anchor);
    // Shows the program's own file in the desktop's file manager.
    void revealCurrentApp();

signals:
    void settingsErrorChanged();
    void accessibilityChanged();
    void screenCaptureRequestedChanged();
    void screenCaptureChanged();

private:
    void setSettingsError(std::optional<QString> error);

    Permissions *m_permissions;
    QString m_ownFile;
    std::optional<QString> m_settingsError;
    bool m_accessibility = false;
    bool m_screenCaptureRequested = false;
    bool m_screenCapture = false;
};

} // namespace vantrel
