// Showing a file in the desktop's file manager: org.freedesktop.FileManager1 over the session bus,
// else the folder that holds it, opened with the desktop's default handler.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace vantrel::DesktopFileManager {

inline constexpr QLatin1StringView service{"org.freedesktop.FileManager1"};
inline constexpr QLatin1StringView objectPath{"/org/freedesktop/FileManager1"};

struct Operations {
    // Asks the file manager to show the items selected; `done` runs on the main loop with true
    // once it accepted, false when no file manager answered (at once when there is no bus).
    std::function<void(const QStringList &uris, std::function<void(bool accepted)> done)> showItems;
    // Opens a folder with the desktop's default handler; false when nothing could open it.
    std::function<bool(const QUrl &folder)> openFolder;
};

// The file manager on the given bus (the session bus, unless a test brings its own) and the
// desktop's URL handler.
Operations system(const QDBusConnection &bus = QDBusConnection::sessionBus());

// ShowItems on the given bus. The main loop keeps turning while the answer is awaited: the bus may
// have to start a file manager first, which can take seconds.
void showItems(const QDBusConnection &bus, const QStringList &uris, std::function<void(bool accepted)> done);

// False at once when the path names no existing file. Otherwise asks the file manager and
// answers true; when the file manager does not accept, the file's folder is opened instead.
bool reveal(const QString &path, const Operations &operations);

} // namespace vantrel::DesktopFileManager
