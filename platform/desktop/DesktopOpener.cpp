// Opens a file with the desktop's default handler for its type (the updater's verified downloads).
#include "platform/desktop/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrel::desktop {

bool openWithDesktopDefault(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace vantrel::desktop
