// Opens a file with the desktop's default handler for its type (the updater's verified downloads).
#pragma once

#include <QString>

namespace vantrel::desktop {

// Needs a running QGuiApplication. False when no handler took the file.
bool openWithDesktopDefault(const QString &path);

} // namespace vantrel::desktop
