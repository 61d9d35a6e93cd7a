// The backend's own listing, the reference the benchmarks measure against: every application with
// its name and icon, each one's windows with title, frame, minimized and full-screen state.
#pragma once

#include "platform/x11/X11Backend.h"

#include <cstddef>
#include <variant>
#include <vector>

namespace vantrel::bench {

struct Listing {
    std::size_t applications = 0;
    std::size_t windows = 0;
};

inline Listing listEverything(x11::X11Backend &backend)
{
    Listing listing;
    AccessibilityApi &ax = backend.accessibility();
    for (const auto &app : backend.workspace().runningApplications()) {
        ++listing.applications;
        (void)app->localizedName();
        (void)app->icon();
        AXValue value;
        if (ax.copyAttribute(ax.applicationElement(app->processIdentifier()), AX::windows, value) != AXError::success)
            continue;
        for (const AXElement &window : std::get<std::vector<AXElement>>(value)) {
            AXValue attribute;
            for (QLatin1String name : {AX::title, AX::position, AX::size, AX::minimized, AX::fullScreen})
                ax.copyAttribute(window, name, attribute);
            ++listing.windows;
        }
    }
    return listing;
}

} // namespace vantrel::bench
