// The offer of a newer release: its version against the running one, its notes, Install or Later.
#include "Vantrel/shell/info/UpdateOfferDialog.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/InfoLabel.h"
#include "Vantrel/ui/InfoProminentButton.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vantrel {

// Builds the offer and reports the user's choice at most once through answered(). Install accepts
// the dialog and Later rejects it; both end in done(), as do Escape and the window's close button,
// which count as Later. The notes block is added only when the update has notes. Focus starts on
// Install.
UpdateOfferDialog::UpdateOfferDialog(const AvailableUpdate &update, const QString &runningVersion, QWidget *parent)
    : UpdateDialogFrame(400, parent)
{
    setObjectName(QStringLiteral("update.offer"));
    auto *headline = new InfoLabel(TextRole::headline, Tone::primary, true);
    headline->setObjectName(QStringLiteral("update.offerHeadline"));
    headline->setText(L10n::tr("Vantrel %1$@ is available — you have %2$@.", {update.version, runningVersion}));
    content()->addWidget(headline);
    auto *note = new InfoLabel(TextRole::caption, Tone::placeholder, true);
    note->setObjectName(QStringLiteral("update.offerNote"));
    note->setText(L10n::tr("Install downloads it, checks that Vantrel's key signed it, and opens it with your "
                           "desktop's default program for the file."));
    content()->addWidget(note);

    // The feed's words: plain text, read only, never markup.
    if (!update.notes.isEmpty()) {
        auto *notesTitle = new InfoLabel(TextRole::callout, Tone::primary, false);
        notesTitle->setWeight(QFont::DemiBold);
        notesTitle->setText(L10n::tr("Release notes"));
        content()->addSpacing(4);
        content()->addWidget(notesTitle);
        auto *notes = new QPlainTextEdit;
        notes->setObjectName(QStringLiteral("update.notes"));
        notes->setReadOnly(true);
        notes->setPlainText(update.notes);
        // Eight lines of text plus 12 pixels: a line spacing of 18 gives 156. Longer notes scroll
        // inside the box instead of stretching the dialog.
        notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 8 + 12);
        // Tab moves on to the buttons instead of staying in the text.
        notes->setTabChangesFocus(true);
        content()->addWidget(notes);
    }

    auto *later = new QPushButton(L10n::tr("Later"));
    later->setObjectName(QStringLiteral("update.later"));
    later->setAutoDefault(false);
    auto *install = new InfoProminentButton;
    install->setObjectName(QStringLiteral("update.install"));
    install->setText(L10n::tr("Install"));
    buttons()->addWidget(later);
    buttons()->addWidget(install);
    install->setFocus();
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    connect(install, &QPushButton::clicked, this, &QDialog::accept);
}

// The base call comes first, so the dialog is already hidden when the receiver hears the answer.
// The flag is set before the signal goes out, so a second done() from within a receiver does not
// answer again.
void UpdateOfferDialog::done(int result)
{
    QDialog::done(result);
    if (m_answered)
        return;
    m_answered = true;
    emit answered(result == QDialog::Accepted);
}

} // namespace vantrel
