// Opens a verified download with the desktop's default handler for its type.
#pragma once

#include <QString>

namespace vantrel {

// Needs a running QGuiApplication. False when no handler took the file.
bool openWithDesktopDefault(const QString &path);

} // namespace vantrel
