// Keeps the mouse wheel from changing a control the user did not pick: it scrolls the form instead.
#include "Vantrel/shell/settings/WheelNeedsFocus.h"

#include <QEvent>
#include <QWidget>

namespace vantrel {

WheelNeedsFocus::WheelNeedsFocus(QObject *parent) : QObject(parent)
{
}

void WheelNeedsFocus::install(QWidget &control)
{
    control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(new WheelNeedsFocus(&control));
}

bool WheelNeedsFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const auto *control = qobject_cast<QWidget *>(watched);
    if (!control || control->hasFocus())
        return false;
    // Ignored and filtered: Qt offers the wheel to the parents, as it does an event a widget ignores.
    event->ignore();
    return true;
}

} // namespace vantrel
