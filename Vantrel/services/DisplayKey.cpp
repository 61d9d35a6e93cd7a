// A display's stable string key, under which per-display preferences and placements are filed.
#include "Vantrel/services/DisplayKey.h"

namespace vantrel::DisplayKey {

QString preferenceKey(const Screen &screen, Displays &displays)
{
    const std::optional<QUuid> uuid = displays.displayUUID(screen.displayID);
    if (uuid && !uuid->isNull())
        return uuid->toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("display-") + QString::number(screen.displayID);
}

} // namespace vantrel::DisplayKey
