// The running program's version, build and application id, and the texts that show them.
#include "Vantrel/services/AppReleaseInfo.h"

#include "Vantrel/services/L10n.h"

#include <QSysInfo>

namespace vantrel {

namespace {
QString orUnknown(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? *value : L10n::tr("Unknown");
}
} // namespace

AppReleaseInfo::AppReleaseInfo(const BundleInfo &bundle)
    : version(orUnknown(bundle.version)), build(orUnknown(bundle.build)), bundleID(orUnknown(bundle.identifier))
{
}

QString AppReleaseInfo::displayVersion() const
{
    return L10n::tr("Version %1$@ (build %2$@)", {version, build});
}

QString AppReleaseInfo::operatingSystem()
{
    // "linux" as the kernel calls itself; shown with a capital, as people write it.
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return QSysInfo::prettyProductName() + QStringLiteral(", ") + kernel + u' ' + QSysInfo::kernelVersion();
}

QString AppReleaseInfo::diagnosticSummary(const WindowMoveDiagnostics &diagnostics) const
{
    const QStringList &lines = diagnostics.events();
    return QStringLiteral("Vantrel ") + version + QStringLiteral(" (") + build + QStringLiteral(")\nOS: ")
           + operatingSystem() + QStringLiteral("\nBundle ID: ") + bundleID + QStringLiteral("\n\n")
           + (lines.isEmpty() ? QStringLiteral("No move recorded in this session.") : lines.join(u'\n'));
}

} // namespace vantrel
