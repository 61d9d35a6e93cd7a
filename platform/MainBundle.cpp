// What this running program says about itself, as the services take it.
#include "platform/MainBundle.h"

#include "platform/BuildVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vantrel {

namespace {
std::optional<QString> nonEmpty(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
} // namespace

BundleInfo mainBundle()
{
    BundleInfo bundle;
    bundle.version = nonEmpty(BuildVersion::version());
    bundle.build = nonEmpty(BuildVersion::build());
    bundle.identifier = nonEmpty(BuildVersion::applicationID());
    // Without an application object Qt cannot tell; the kernel always can.
    bundle.path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                               : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return bundle;
}

} // namespace vantrel
