// Where a moved window came from: its display's key, its offset in that display's work area, and its size.
#pragma once

#include "core/Geometry.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace vantrel {

// All frames in accessibility coordinates.
struct WindowReturnPlacement {
    QString displayKey; // never empty
    Point offset;       // the window's top-left corner minus the work area's
    Size size;

    struct Target {
        Rect frame;            // where to put the window
        bool adjusted = false; // moved or shrunk by more than half a point to fit the work area

        friend bool operator==(const Target &, const Target &) = default;
    };

    // None for an empty key, or a frame or work area that is not a finite rectangle of positive size.
    static std::optional<WindowReturnPlacement> make(const QString &displayKey, const Rect &frame,
                                                     const Rect &visibleFrame);

    // The same spot in the work area as it is now, shrunk and pushed inside it when needed.
    // None for an invalid work area, or when no valid frame can be computed.
    std::optional<Target> target(const Rect &visibleFrame) const;

    // The index of the display holding the largest part of the frame, the first on ties; none when
    // the frame is invalid or lies on no valid display. Invalid displays keep their index.
    static std::optional<std::size_t> sourceDisplayIndex(const Rect &frame, const std::vector<Rect> &displays);

    // Finite minX, minY, width and height, with a width and height greater than 0.
    static bool isValid(const Rect &rect);

    friend bool operator==(const WindowReturnPlacement &, const WindowReturnPlacement &) = default;
};

} // namespace vantrel
