// Permissions on X11: the session has no accessibility or screen-recording gate, so both are granted.
#include "platform/x11/X11Permissions.h"

#include "platform/desktop/DesktopFileManager.h"

namespace vantrel::x11 {

bool X11Permissions::openPrivacySettings(const QString &)
{
    return false;
}

bool X11Permissions::revealFile(const QString &path)
{
    return DesktopFileManager::reveal(path, DesktopFileManager::system(m_bus));
}

} // namespace vantrel::x11
