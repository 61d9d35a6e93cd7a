// The outcome of an update session in one sentence: verified and opened, or why it did not go through.
#pragma once

#include "platform/updater/UpdatePrompt.h"
#include "Vantrel/shell/info/UpdateDialogFrame.h"

namespace vantrel {

class UpdateMessageDialog final : public UpdateDialogFrame {
    Q_OBJECT

public:
    // `text` is shown as plain text (it can carry a server's or the feed's words).
    UpdateMessageDialog(UpdateMessageKind kind, const QString &text, QWidget *parent = nullptr);

    UpdateMessageKind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    UpdateMessageKind m_kind;
    QString m_text;
};

} // namespace vantrel
