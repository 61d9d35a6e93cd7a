// What the shortcut sections want the recorder button to show: applied to the button on every
// refresh of its section.
#pragma once

#include "core/ShortcutBinding.h"
#include "Vantrel/shell/settings/KeyEventBinding.h"

#include <QString>

#include <optional>

class QWidget;

namespace vantrel {

class RecorderButton;

struct ShortcutRecorder {
    // The current shortcut's display text.
    QString value;
    // What the shortcut is for.
    std::optional<QString> purpose;
    KeyEventBinding::SystemKeyCode systemKeyCode;

    // A new idle button in `parent`, 32 points high; its width is left to the layout. Destroying or
    // hiding it ends a recording.
    static RecorderButton *makeButton(QWidget *parent);
    // Copies the fields into the button and sets its texts.
    void update(RecorderButton &button) const;
};

} // namespace vantrel
