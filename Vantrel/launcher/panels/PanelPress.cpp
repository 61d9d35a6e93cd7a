// One left-button press on a widget inside a LauncherPanel, followed until it is released or lost,
// told apart as a click or a drag by DragTracker.
#include "Vantrel/launcher/panels/PanelPress.h"

#include "Vantrel/launcher/panels/LauncherPanel.h"

#include <QMouseEvent>

namespace vantrel {

bool PanelPress::begin(const QWidget &widget, const QMouseEvent &event)
{
    const LauncherPanel *panel = LauncherPanel::holding(&widget);
    if (event.button() != Qt::LeftButton || m_tracker || !panel)
        return false;
    m_tracker.emplace(panel->screenPoint(event.globalPosition()), panel->frame().origin());
    return true;
}

PanelPress::State PanelPress::follow(const QWidget &widget, const QMouseEvent &event)
{
    if (!m_tracker)
        return State::idle;
    const bool release = event.type() == QEvent::MouseButtonRelease;
    if (release ? event.button() != Qt::LeftButton : event.type() != QEvent::MouseMove)
        return m_tracker->isDragging() ? State::dragging : State::pressing;
    const LauncherPanel *panel = LauncherPanel::holding(&widget);
    if (!panel || (!release && !(event.buttons() & Qt::LeftButton))) {
        m_tracker.reset();
        return State::idle;
    }
    return m_tracker->track(panel->screenPoint(event.globalPosition())) ? State::dragging : State::pressing;
}

bool PanelPress::loseOn(const QEvent &event)
{
    if (!m_tracker || (event.type() != QEvent::UngrabMouse && event.type() != QEvent::Hide))
        return false;
    m_tracker.reset();
    return true;
}

} // namespace vantrel
