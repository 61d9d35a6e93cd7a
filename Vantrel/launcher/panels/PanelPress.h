// One left-button press on a widget inside a LauncherPanel, followed until it is released or lost,
// told apart as a click or a drag by DragTracker.
#pragma once

#include "Vantrel/launcher/panels/DragTracker.h"

#include <optional>

class QEvent;
class QMouseEvent;
class QWidget;

namespace vantrel {

class PanelPress final {
public:
    enum class State {
        idle,     // no press, or it has just ended without a release (lost)
        pressing, // held, not yet moved 4 points
        dragging, // held (or just released) after moving 4 points or more
    };

    // Starts at a left-button press on `widget` when it sits in a LauncherPanel and no press is
    // followed yet; returns whether it started.
    bool begin(const QWidget &widget, const QMouseEvent &event);
    // Follows a move or the release of the press. A move without the left button held (its release
    // went elsewhere) or a widget that left its panel loses the press: idle. Calls for other events,
    // or while idle, change nothing and return the current state.
    State follow(const QWidget &widget, const QMouseEvent &event);
    // Ends the press without a release when the event takes the pointer away (the grab ends or the
    // widget hides); returns whether it ended one.
    bool loseOn(const QEvent &event);
    void end() { m_tracker.reset(); }

    bool isActive() const { return m_tracker.has_value(); }
    // The panel origin the pointer asks for: the start origin moved as far as the pointer.
    Point origin() const { return m_tracker ? m_tracker->origin() : Point{}; }

private:
    std::optional<DragTracker> m_tracker;
};

} // namespace vantrel
