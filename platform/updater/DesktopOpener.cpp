// Opens a verified download with the desktop's default handler for its type.
#include "platform/updater/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrel {

bool openWithDesktopDefault(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace vantrel
