// The button that records a key combination for a global shortcut: click it, then press the keys.
#pragma once

#include "core/ShortcutBinding.h"
#include "Vantrel/shell/settings/KeyEventBinding.h"

#include <QPushButton>
#include <QString>

#include <optional>

namespace vantrel {

// Idle or recording. Clicking starts recording; the next key press that is not a repeat or a
// modifier alone is told by `submitted` with its modifiers, after recording ended. Esc, and Tab
// without Super, Alt or Ctrl, end recording without submitting (Tab moves the focus on); so do a
// click outside the button, a menu opening, the window losing activation, the button losing focus
// and the button being hidden or destroyed. `recordingChanged` hears true when recording starts
// and false exactly once when it ends, before `submit`. The combination is not checked here.
// Main thread only.
class RecorderButton final : public QPushButton {
    Q_OBJECT

public:
    explicit RecorderButton(QWidget *parent = nullptr);
    ~RecorderButton() override;

    // The current shortcut's display text, shown in the title.
    QString value;
    // What the shortcut is for, named in the accessible name.
    std::optional<QString> purpose;
    // Which key of the table a pressed physical key is; may be empty.
    KeyEventBinding::SystemKeyCode systemKeyCode;

    bool isRecording() const { return m_recording; }
    // The button's action: starts recording unless it already is. Recording ends at once when
    // the button is hidden or cannot take the keyboard focus.
    void beginRecording();
    // Ends recording; does nothing when idle.
    void finishRecording();
    // Sets the title, tool tip and accessible texts for the current state and language.
    void updateTitle();

signals:
    void recordingChanged(bool recording);
    void submitted(const ShortcutBinding &binding);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void recordKey(const QKeyEvent &event);

    bool m_recording = false;
    // Watches clicks and menus of the whole application while recording.
    bool m_watching = false;
};

} // namespace vantrel
