// What the updater asks and tells, as dialogs: the offer, the download's progress, the outcome.
#include "Vantrel/shell/info/UpdateDialogs.h"

#include "Vantrel/shell/info/UpdateMessageDialog.h"
#include "Vantrel/shell/info/UpdateOfferDialog.h"
#include "Vantrel/shell/info/UpdateProgressDialog.h"

#include <QtGlobal>

namespace vantrel {

// Turns the updater's calls into dialogs and hands the user's choice back through the callback
// passed with the call. A session runs from offerUpdate(), which also keeps the version that
// showDownloadStarted() puts in the progress dialog, through progress reports to showMessage().
// Dialogs are replaced and closed through dismiss(), which cuts their signals first, so a replaced
// offer or download never calls its callback.
UpdateDialogs::UpdateDialogs(QString runningVersion, QObject *parent)
    : QObject(parent), m_runningVersion(std::move(runningVersion))
{
}

// The dialogs are made here without a parent, so they are deleted by hand. Dismissed ones are
// already null here and left to their deleteLater().
UpdateDialogs::~UpdateDialogs()
{
    delete m_offer;
    delete m_progress;
    delete m_message;
}

UpdateOfferDialog *UpdateDialogs::offer() const
{
    return m_offer;
}

UpdateProgressDialog *UpdateDialogs::progress() const
{
    return m_progress;
}

UpdateMessageDialog *UpdateDialogs::message() const
{
    return m_message;
}

template<class Dialog>
void UpdateDialogs::dismiss(QPointer<Dialog> &dialog)
{
    if (!dialog)
        return;
    // Its own signals may have led here: hidden now, deleted once control is back in the loop.
    dialog->disconnect();
    dialog->hide();
    dialog->deleteLater();
    dialog = nullptr;
}

void UpdateDialogs::offerUpdate(const AvailableUpdate &update, std::function<void(bool install)> answer)
{
    dismiss(m_offer);
    dismiss(m_message);
    m_offeredVersion = update.version;
    m_offer = new UpdateOfferDialog(update, m_runningVersion);
    connect(m_offer, &UpdateOfferDialog::answered, this, [this, answer = std::move(answer)](bool install) {
        // Dismissed before the callback runs, so whatever that opens next does not find the
        // answered offer still on screen.
        dismiss(m_offer);
        answer(install);
    });
    m_offer->bringForward();
}

void UpdateDialogs::showDownloadStarted(std::function<void()> cancel)
{
    dismiss(m_offer);
    dismiss(m_progress);
    m_progress = new UpdateProgressDialog(m_offeredVersion);
    connect(m_progress, &UpdateProgressDialog::cancelRequested, this, [this, cancel = std::move(cancel)] {
        dismiss(m_progress);
        cancel();
    });
    m_progress->bringForward();
}

void UpdateDialogs::showDownloadProgress(qint64 received, qint64 total)
{
    if (m_progress)
        m_progress->setProgress(received, total);
}

void UpdateDialogs::showMessage(UpdateMessageKind kind, const QString &text)
{
    if (kind == UpdateMessageKind::error)
        qWarning("vantrel: update: %s", qUtf8Printable(text));
    else
        qInfo("vantrel: update: %s", qUtf8Printable(text));
    dismiss(m_progress);
    dismiss(m_message);
    m_message = new UpdateMessageDialog(kind, text);
    connect(m_message, &QDialog::finished, this, [this] { dismiss(m_message); });
    m_message->bringForward();
}

void UpdateDialogs::sessionEnded()
{
    // An outcome message stays open, so the user can still read it after the session.
    dismiss(m_offer);
    dismiss(m_progress);
}

} // namespace vantrel
