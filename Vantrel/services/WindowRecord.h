// One window of another application as window control reported it at listing time.
#pragma once

#include "core/Geometry.h"
#include "platform/WindowControl.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace vantrel {

// A plain value. `id` names this record, not the window: two listings of one window give two ids.
struct WindowRecord {
    QUuid id;
    WindowHandle element;
    std::int32_t processID = 0;
    QString title;
    Rect frame; // accessibility coordinates
    bool isMinimized = false;
    bool isFullscreen = false;
    std::optional<QImage> thumbnail;
    QString previewMessage;
};

} // namespace vantrel
