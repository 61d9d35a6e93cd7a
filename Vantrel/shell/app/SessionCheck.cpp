// Whether this session can run Vantrel at all: an X11 display, not a Wayland session.
#include "Vantrel/shell/app/SessionCheck.h"

#include "Vantrel/services/L10n.h"

namespace vantrel::SessionCheck {

// Judges the session from environment variables alone, without opening a display, and words the
// refusal for the user.
std::optional<Problem> problem(const QProcessEnvironment &environment)
{
    if (environment.value("XDG_SESSION_TYPE").compare("wayland", Qt::CaseInsensitive) == 0
        || !environment.value("WAYLAND_DISPLAY").isEmpty())
        return Problem::wayland;
    // Reached only without a sign of Wayland: WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 has
    // already given wayland. An unset variable reads as empty, so unset and empty count the same.
    if (environment.value("DISPLAY").isEmpty())
        return Problem::noDisplay;
    return std::nullopt;
}

QString message(Problem problem)
{
    switch (problem) {
    case Problem::wayland:
        return L10n::tr("Vantrel needs an X11 session: under Wayland it cannot move other apps' windows. Log in with "
                        "an X11 session and start it again.");
    case Problem::noDisplay:
        return L10n::tr("Vantrel found no X display to run on (DISPLAY is not set). Start it from an X11 desktop "
                        "session.");
    }
    return {};
}

} // namespace vantrel::SessionCheck
