// What one application's row in the launcher list shows: texts already localized, the name another program's text.
#pragma once

#include "Vantrel/ui/TextStyle.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace vantrel {

struct LauncherAppRow final {
    std::int32_t processID = 0;
    QString name;
    QImage icon;
    QString detail; // the window count, or that the windows could not be read
    bool selected = false;
    bool favorite = false;
    bool canFavorite = false; // the application has a favorite identity
    QString starHelp;
    QString starLabel;

    // What assistive technology reads for the row.
    QString accessibleName() const { return name + QStringLiteral(", ") + detail; }
    QString starSymbol() const { return favorite ? QStringLiteral("star.fill") : QStringLiteral("star"); }
    Tone starTone() const { return favorite && canFavorite ? Tone::accent : Tone::secondary; }
};

} // namespace vantrel
