// The button that records a key combination for a global shortcut: click it, then press the keys.
#include "Vantrel/shell/settings/RecorderButton.h"

#include "Vantrel/services/L10n.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace vantrel {

namespace {

// Turns one key press on a focused button into a shortcut binding. beginRecording() takes the
// focus and puts a filter on the application; event() then catches keys ahead of the button's own
// handling and passes them to recordKey(), which cancels, moves on or submits. Focus loss, hiding,
// clicks elsewhere and opening menus lead to finishRecording(), the one place that ends the state,
// removes the filter and reports the end.
constexpr quint32 escapeKeyCode = 53;
constexpr quint32 tabKeyCode = 48;

bool isMouseDown(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

} // namespace

RecorderButton::RecorderButton(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(L10n::tr("Record shortcut"));
    setToolTip(L10n::tr("Click, then press a key combination. Press Esc to cancel."));
    connect(this, &QPushButton::clicked, this, &RecorderButton::beginRecording);
}

RecorderButton::~RecorderButton()
{
    finishRecording();
}

void RecorderButton::beginRecording()
{
    if (m_recording)
        return;
    m_recording = true;
    emit recordingChanged(true);
    if (!isVisible() || !isEnabled() || focusPolicy() == Qt::NoFocus) {
        finishRecording();
    } else {
        setFocus(Qt::OtherFocusReason);
        // Asks the window for its focus widget instead of using hasFocus(), which is false while
        // the window is not the active one.
        if (window()->focusWidget() != this)
            finishRecording();
    }
    // A recording that ended in the checks above installs no filter; m_watching tells
    // finishRecording() whether there is one to remove.
    if (m_recording) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    updateTitle();
}

void RecorderButton::finishRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    emit recordingChanged(false);
    updateTitle();
}

void RecorderButton::updateTitle()
{
    setAccessibleName(purpose ? L10n::tr("Record %1$@", {*purpose}) : L10n::tr("Record shortcut"));
    setToolTip(L10n::tr("Click, then press a key combination. Press Esc to cancel."));
    setText(m_recording ? L10n::tr("Press keys (Esc to cancel)") : L10n::tr("Change %1$@…", {value}));
    setAccessibleDescription(text());
}

bool RecorderButton::event(QEvent *event)
{
    if (m_recording) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Combinations that would trigger a menu or an application shortcut are recorded instead.
            event->accept();
            return true;
        case QEvent::KeyPress:
            // Taken before QPushButton sees it, so Space is recorded instead of clicking the
            // button, and Tab does not move the focus by itself.
            recordKey(static_cast<const QKeyEvent &>(*event));
            return true;
        case QEvent::KeyRelease:
            return true;
        case QEvent::WindowDeactivate:
            finishRecording();
            break;
        default:
            break;
        }
    }
    return QPushButton::event(event);
}

void RecorderButton::recordKey(const QKeyEvent &event)
{
    if (event.isAutoRepeat() || KeyEventBinding::isModifierKey(event.key()))
        return;
    const ShortcutBinding binding = KeyEventBinding::binding(event, systemKeyCode);
    if (binding.keyCode == escapeKeyCode) {
        finishRecording();
        return;
    }
    // Tab alone stays usable for leaving the button, while Ctrl+Tab shares control with the set
    // and goes on to be submitted.
    if (binding.keyCode == tabKeyCode
        && binding.modifiers.isDisjoint(
            {ShortcutModifiers::command, ShortcutModifiers::option, ShortcutModifiers::control})) {
        finishRecording();
        focusNextChild();
        return;
    }
    // Ends first, so that slots of submitted() find the button idle and may start a new recording.
    finishRecording();
    emit submitted(binding);
}

bool RecorderButton::eventFilter(QObject *watched, QEvent *event)
{
    // Events reach the native window first and then the widget: only the widget's copy counts.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_recording || !widget)
        return false;
    if (isMouseDown(event->type())) {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        // A click on the button itself keeps the recording; beginRecording() then ignores the
        // clicked() that follows.
        if (widget->window() != window() || !rect().contains(mapFromGlobal(mouse.globalPosition().toPoint())))
            finishRecording();
    } else if (event->type() == QEvent::Show && qobject_cast<QMenu *>(widget)) {
        finishRecording();
    }
    // The filter only watches: the click or the menu still reaches its target.
    return false;
}

void RecorderButton::focusOutEvent(QFocusEvent *event)
{
    finishRecording();
    QPushButton::focusOutEvent(event);
}

void RecorderButton::hideEvent(QHideEvent *event)
{
    finishRecording();
    QPushButton::hideEvent(event);
}

} // namespace vantrel
