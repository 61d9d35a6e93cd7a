// One section of the Settings form for one global shortcut: record or compose a combination, see
// whether it is registered, restore the default or try the registration again.
#pragma once

#include "core/ShortcutBinding.h"
#include "Vantrel/shell/settings/KeyEventBinding.h"

#include <QGroupBox>
#include <QPointer>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace vantrel {

class GlobalShortcut;
class RecorderButton;

// The section stores and registers nothing: every combination goes out through `applyRequested`, and the
// result comes back as the shortcut's status and a new current binding (setCurrent). The draft,
// which the check boxes and the key list edit, follows the current binding whenever that changes.
// Main thread only.
class ShortcutSettingsSection final : public QGroupBox {
    Q_OBJECT

public:
    struct Fields {
        QString title; // already in the interface language
        GlobalShortcut &shortcut;
        ShortcutBinding current;
        ShortcutBinding standard;
        // Which key of the table a pressed physical key is; may be empty.
        KeyEventBinding::SystemKeyCode systemKeyCode;
    };

    // The shortcut outlives the section.
    explicit ShortcutSettingsSection(Fields fields, QWidget *parent = nullptr);
    ~ShortcutSettingsSection() override;

    const ShortcutBinding &current() const { return m_current; }
    // The draft becomes the new binding when it differs from the current one.
    void setCurrent(const ShortcutBinding &current);
    const ShortcutBinding &draft() const { return m_draft; }
    // Shows the shortcut's status and registration and every text in the current language.
    void refresh();
    // Ends a recording of this section's recorder.
    void finishRecording();
    RecorderButton &recorder() const { return *m_recorder; }

signals:
    // Asks the owner to register and store a combination.
    void applyRequested(const ShortcutBinding &binding);
    // True when recording starts and false when it ends.
    void recordingChanged(bool recording);

protected:
    void changeEvent(QEvent *event) override;
    // Each time the window opens, the key list starts from the current combination again.
    void showEvent(QShowEvent *event) override;

private:
    // The binding becomes the draft and goes to `applyRequested`.
    void applyAsDraft(const ShortcutBinding &binding);
    void applyDraftToControls();
    void setDraftModifier(ShortcutModifiers flag, bool on);

    QPointer<GlobalShortcut> m_shortcut;
    ShortcutBinding m_current;
    const ShortcutBinding m_standard;
    ShortcutBinding m_draft = ShortcutBinding::standard;
    KeyEventBinding::SystemKeyCode m_systemKeyCode;

    QLabel *m_currentLabel = nullptr;
    QLabel *m_currentValue = nullptr;
    RecorderButton *m_recorder = nullptr;
    QLabel *m_recorderHint = nullptr;
    QToolButton *m_disclosure = nullptr;
    QWidget *m_keyList = nullptr;
    std::array<QCheckBox *, 4> m_modifierBoxes{};
    QLabel *m_keyLabel = nullptr;
    QComboBox *m_keyPicker = nullptr;
    QPushButton *m_applyButton = nullptr;
    QLabel *m_keyListHint = nullptr;
    QWidget *m_statusRow = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_statusText = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QPushButton *m_retryButton = nullptr;
    QLabel *m_closingNote = nullptr;
};

} // namespace vantrel
