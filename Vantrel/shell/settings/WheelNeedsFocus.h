// Keeps the mouse wheel from changing a control the user did not pick: it scrolls the form instead.
#pragma once

#include <QObject>

class QWidget;

namespace vantrel {

// A slider or a picker that lies in a scrolling form moves under a wheel that scrolls the form.
// Installed on such a control, it lets the control take the wheel only while it has the keyboard
// focus; otherwise the wheel goes on to the control's parents (the scroll area).
class WheelNeedsFocus final : public QObject {
    Q_OBJECT

public:
    // Filters `control`'s wheel events and lets it take focus by click and Tab only, never by the
    // wheel. The filter is the control's child.
    static void install(QWidget &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelNeedsFocus(QObject *parent);
};

} // namespace vantrel
