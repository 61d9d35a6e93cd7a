// What the updater asks and tells, as dialogs: the offer, the download's progress, the outcome.
#pragma once

#include "platform/updater/UpdatePrompt.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace vantrel {

class UpdateMessageDialog;
class UpdateOfferDialog;
class UpdateProgressDialog;

// At most one of each dialog at a time; a new one replaces the earlier. The updater decides when
// to ask (only after the program allowed a session and put its launcher and help window away).
// Each outcome is also written to the log (stderr). Main thread only.
class UpdateDialogs final : public QObject, public UpdatePrompt {
    Q_OBJECT

public:
    explicit UpdateDialogs(QString runningVersion, QObject *parent = nullptr);
    ~UpdateDialogs() override;

    void offerUpdate(const AvailableUpdate &update, std::function<void(bool install)> answer) override;
    void showDownloadStarted(std::function<void()> cancel) override;
    void showDownloadProgress(qint64 received, qint64 total) override;
    void showMessage(UpdateMessageKind kind, const QString &text) override;
    void sessionEnded() override;

    // The dialogs shown now; null where none is.
    UpdateOfferDialog *offer() const;
    UpdateProgressDialog *progress() const;
    UpdateMessageDialog *message() const;

private:
    template<class Dialog>
    static void dismiss(QPointer<Dialog> &dialog);

    QString m_runningVersion;
    QString m_offeredVersion;
    QPointer<UpdateOfferDialog> m_offer;
    QPointer<UpdateProgressDialog> m_progress;
    QPointer<UpdateMessageDialog> m_message;
};

} // namespace vantrel
