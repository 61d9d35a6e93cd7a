// Further titles for Google Chrome windows, whose capture titles lack the browser's suffix.
#pragma once

#include <QString>
#include <QStringList>

namespace vantrel::ChromeWindowTitle {

// For "Docs - Google Chrome" or "Docs - Google Chrome - Work": the base title, plus its
// 25 + "…" + 25 character form when the base has 52 characters or more. Otherwise empty.
// Characters are grapheme clusters, so a cut never splits one.
QStringList alternatives(const QString &title);

inline constexpr int elisionThreshold = 52;
inline constexpr int elidedSideLength = 25;

} // namespace vantrel::ChromeWindowTitle
