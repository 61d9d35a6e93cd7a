// The backend's own listing, the reference the benchmarks measure against: every application with
// its name and icon, each one's windows with title, frame, minimized and full-screen state.
#pragma once

#include "platform/x11/X11Backend.h"

#include <cstddef>
#include <vector>

namespace vantrel::bench {

struct Listing {
    std::size_t applications = 0;
    std::size_t windows = 0;
};

inline Listing listEverything(x11::X11Backend &backend)
{
    Listing listing;
    WindowControl &control = backend.windowControl();
    for (const auto &app : backend.workspace().runningApplications()) {
        ++listing.applications;
        (void)app->localizedName();
        (void)app->icon();
        const auto windows = control.windows(control.application(app->processIdentifier()));
        if (!windows.ok())
            continue;
        for (const WindowHandle &window : windows.value()) {
            (void)control.title(window);
            (void)control.position(window);
            (void)control.size(window);
            (void)control.isMinimized(window);
            (void)control.isFullScreen(window);
            ++listing.windows;
        }
    }
    return listing;
}

} // namespace vantrel::bench
