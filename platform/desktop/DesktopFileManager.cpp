// Showing a file in the desktop's file manager: org.freedesktop.FileManager1 over the session bus,
// else the folder that holds it, opened with the desktop's default handler.
#include "platform/desktop/DesktopFileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace vantrel::DesktopFileManager {

namespace {
// Long enough for the bus to start a file manager that is not running yet.
constexpr int callTimeoutMs = 10'000;
} // namespace

void showItems(const QDBusConnection &bus, const QStringList &uris, std::function<void(bool accepted)> done)
{
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString(service), QString(objectPath), QString(service),
                                                       QStringLiteral("ShowItems"));
    // The second argument is the startup notification id; none is known here.
    call << uris << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         const bool accepted = !finished->isError();
                         finished->deleteLater();
                         done(accepted);
                     });
}

Operations system(const QDBusConnection &bus)
{
    return Operations{
        [bus](const QStringList &uris, std::function<void(bool)> done) { showItems(bus, uris, std::move(done)); },
        [](const QUrl &folder) { return QDesktopServices::openUrl(folder); },
    };
}

bool reveal(const QString &path, const Operations &operations)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    const QUrl file = QUrl::fromLocalFile(info.absoluteFilePath());
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    auto fallBack = [openFolder = operations.openFolder, folder](bool accepted) {
        if (!accepted && openFolder)
            openFolder(folder);
    };
    operations.showItems({file.toString(QUrl::FullyEncoded)}, std::move(fallBack));
    return true;
}

} // namespace vantrel::DesktopFileManager
