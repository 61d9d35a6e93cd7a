// What the shortcut sections want the recorder button to show: applied to the button on every
// refresh of its section.
#include "Vantrel/shell/settings/ShortcutRecorder.h"

#include "Vantrel/shell/settings/RecorderButton.h"

namespace vantrel {

RecorderButton *ShortcutRecorder::makeButton(QWidget *parent)
{
    auto *button = new RecorderButton(parent);
    button->setFixedHeight(32);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

void ShortcutRecorder::update(RecorderButton &button) const
{
    button.value = value;
    button.purpose = purpose;
    button.systemKeyCode = systemKeyCode;
    button.updateTitle();
}

} // namespace vantrel
