// The download of an accepted release: a progress bar, the amount received, and Cancel.
#pragma once

#include "Vantrel/shell/info/UpdateDialogFrame.h"

class QProgressBar;

namespace vantrel {

class InfoLabel;

// Cancel, Esc and closing the window ask once to stop the download; the dialog then closes.
class UpdateProgressDialog final : public UpdateDialogFrame {
    Q_OBJECT

public:
    explicit UpdateProgressDialog(const QString &version, QWidget *parent = nullptr);

    // total -1 when unknown: the bar then runs without an end.
    void setProgress(qint64 received, qint64 total);
    void done(int result) override;

signals:
    void cancelRequested();

private:
    QProgressBar *m_bar;
    InfoLabel *m_amount;
    bool m_cancelled = false;
};

} // namespace vantrel
