// Whether the two privacy permissions are granted, asking for them, and the settings that grant them.
#include "Vantrel/services/PermissionService.h"

#include "Vantrel/services/L10n.h"

namespace vantrel {

namespace {
// Caches the two permission flags, the fact that screen capture was asked for and the last
// settings failure, and signals a value when it changes. Both requests go to the platform and end
// in refresh(), which passes new readings through this helper. It writes the field before
// emitting, so listeners read the new value, and stays silent when nothing changed.
void assign(bool &field, bool value, PermissionService *service, void (PermissionService::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(service->*changed)();
}
} // namespace

PermissionService::PermissionService(Permissions &permissions, QString ownFile, QObject *parent)
    : QObject(parent),
      m_permissions(&permissions),
      m_ownFile(std::move(ownFile)),
      m_accessibility(permissions.accessibilityTrusted()),
      m_screenCapture(permissions.screenCapturePreflight())
{
}

void PermissionService::refresh()
{
    assign(m_accessibility, m_permissions->accessibilityTrusted(), this, &PermissionService::accessibilityChanged);
    assign(m_screenCapture, m_permissions->screenCapturePreflight(), this, &PermissionService::screenCaptureChanged);
}

void PermissionService::requestAccessibility()
{
    m_permissions->requestAccessibility(true);
    refresh();
}

void PermissionService::requestScreenCapture()
{
    // Set before the platform is asked and not reset here, whatever the answer is.
    assign(m_screenCaptureRequested, true, this, &PermissionService::screenCaptureRequestedChanged);
    m_permissions->requestScreenCapture();
    refresh();
}

void PermissionService::openSettings(const QString &anchor)
{
    // Clearing first means that a repeated failure is signalled twice, once for the empty value
    // and once for the text, so observers notice it again.
    setSettingsError(std::nullopt);
    if (m_permissions->openPrivacySettings(anchor))
        return;
    setSettingsError(
        L10n::tr("Could not open System Settings. Open Privacy & Security from System Settings in the Apple menu."));
}

void PermissionService::revealCurrentApp()
{
    m_permissions->revealFile(m_ownFile);
}

void PermissionService::setSettingsError(std::optional<QString> error)
{
    if (m_settingsError == error)
        return;
    m_settingsError = std::move(error);
    emit settingsErrorChanged();
}

} // namespace vantrel
