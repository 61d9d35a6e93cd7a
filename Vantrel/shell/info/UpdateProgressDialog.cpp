// The download of an accepted release: a progress bar, the amount received, and Cancel.
#include "Vantrel/shell/info/UpdateProgressDialog.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/ui/InfoLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel {

// Shows how far a download has come and lets the user stop it, without touching the transfer
// itself. The constructor builds the bar, the amount and the Cancel button once; after that, calls
// to setProgress() with byte counts keep them current. Cancel, Esc and closing the window meet in
// done(), which turns a result other than Accepted into a single cancelRequested().
UpdateProgressDialog::UpdateProgressDialog(const QString &version, QWidget *parent) : UpdateDialogFrame(340, parent)
{
    setObjectName(QStringLiteral("update.progress"));
    auto *headline = new InfoLabel(TextRole::headline, Tone::primary, true);
    headline->setObjectName(QStringLiteral("update.progressHeadline"));
    headline->setText(L10n::tr("Downloading Vantrel %1$@…", {version}));
    content()->addWidget(headline);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("update.progressBar"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 0);
    content()->addWidget(m_bar);
    m_amount = new InfoLabel(TextRole::caption, Tone::placeholder, false);
    m_amount->setObjectName(QStringLiteral("update.progressAmount"));
    content()->addWidget(m_amount);
    // Writes to both m_bar and m_amount, so it can run only after the two are created.
    setProgress(0, -1);

    auto *cancel = new QPushButton(L10n::tr("Cancel"));
    cancel->setObjectName(QStringLiteral("update.cancel"));
    cancel->setAutoDefault(false);
    buttons()->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdateProgressDialog::setProgress(qint64 received, qint64 total)
{
    const QLocale locale(L10n::language());
    const QString got = locale.formattedDataSize(std::max<qint64>(received, 0));
    if (total > 0) {
        // Per mille: a bar's range is an int, a download may not fit one.
        m_bar->setRange(0, 1000);
        // Clamping first keeps the value within 0 to 1000 even if more arrives than was announced:
        // 3,000,000 of 12,000,000 bytes gives 250, 13,000,000 gives 1000.
        m_bar->setValue(int(std::clamp<qint64>(received, 0, total) * 1000 / total));
        m_amount->setText(L10n::tr("%1$@ of %2$@", {got, locale.formattedDataSize(total)}));
    } else {
        m_bar->setRange(0, 0);
        m_amount->setText(L10n::tr("%1$@ received", {got}));
    }
}

void UpdateProgressDialog::done(int result)
{
    QDialog::done(result);
    if (result == QDialog::Accepted || m_cancelled)
        return;
    // Set before the signal, so a slot that closes the dialog again causes no second request.
    m_cancelled = true;
    emit cancelRequested();
}

} // namespace vantrel
