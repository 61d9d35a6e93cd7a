// Whether this session can run Vantrel at all: an X11 display, not a Wayland session.
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace vantrel::SessionCheck {

enum class Problem { wayland, noDisplay };

// A Wayland session (XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set) is one even when DISPLAY
// names its XWayland server: only XWayland windows could be reached there. Without DISPLAY there
// is no display. None when the session is X11.
std::optional<Problem> problem(const QProcessEnvironment &environment);

// The one sentence that tells the user, in the current language.
QString message(Problem problem);

} // namespace vantrel::SessionCheck
