// One running application as the launcher lists it.
#pragma once

#include "Vantrel/services/WindowRecord.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

// A plain value identified by its process identifier.
struct RunningApp {
    std::int32_t processID = 0;
    std::optional<QString> favoriteID;
    // The favorite identity it had before its desktop file was recognized, when that differs.
    std::optional<QString> formerFavoriteID;
    QString name;
    QImage icon;
    std::vector<WindowRecord> windows;
    std::optional<QString> issue;

    std::int32_t id() const { return processID; }
};

} // namespace vantrel
