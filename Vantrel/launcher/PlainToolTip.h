// Tool tips that show other programs' text (display and application names) exactly as written.
#pragma once

#include <QString>

namespace vantrel {

// The text as a tool tip that Qt shows literally: markup in it is escaped and never interpreted.
QString plainToolTip(const QString &text);

} // namespace vantrel
