// Positional placeholders ("%1$@", "%@", "%%") filled in one pass; shared by every translated text.
#pragma once

#include <QString>
#include <QStringList>

namespace vantrel {

// Arguments fill "%1$@", "%2$@" (and "%@" in turn) in one pass, so an argument is never read
// again; "%%" gives "%". A placeholder without an argument, and any other '%', stays as written.
QString fillPlaceholders(const QString &format, const QStringList &arguments);

} // namespace vantrel
