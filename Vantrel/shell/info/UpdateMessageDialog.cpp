// The outcome of an update session in one sentence: verified and opened, or why it did not go through.
#include "Vantrel/shell/info/UpdateMessageDialog.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/InfoLabel.h"
#include "Vantrel/ui/InfoProminentButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Outside words are bounded before they reach the screen.
constexpr int maximumTextLength = 1000;

} // namespace

UpdateMessageDialog::UpdateMessageDialog(UpdateMessageKind kind, const QString &text, QWidget *parent)
    : UpdateDialogFrame(360, parent), m_kind(kind), m_text(text.left(maximumTextLength))
{
    setObjectName(QStringLiteral("update.message"));
    auto *headline =
        new InfoLabel(TextRole::headline, kind == UpdateMessageKind::error ? Tone::warning : Tone::primary, true);
    headline->setObjectName(QStringLiteral("update.messageHeadline"));
    headline->setText(kind == UpdateMessageKind::error ? L10n::tr("The update did not go through")
                                                       : L10n::tr("Software update"));
    content()->addWidget(headline);
    auto *body = new InfoLabel(TextRole::body, Tone::primary, true);
    body->setObjectName(QStringLiteral("update.messageText"));
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setText(m_text);
    content()->addWidget(body);

    auto *ok = new InfoProminentButton;
    ok->setObjectName(QStringLiteral("update.ok"));
    ok->setText(L10n::tr("OK"));
    buttons()->addWidget(ok);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace vantrel
