// Permissions on X11: the session has no accessibility or screen-recording gate, so both are granted.
#include "X11Permissions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vantrel::x11 {

bool X11Permissions::openPrivacySettings(const QString &)
{
    return false;
}

bool X11Permissions::revealFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // The desktop's file manager, opened on the folder that holds the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace vantrel::x11
