// The offer of a newer release: its version against the running one, its notes, Install or Later.
#pragma once

#include "platform/Updater.h"
#include "Vantrel/shell/info/UpdateDialogFrame.h"

class QPushButton;

namespace vantrel {

// Install is the default button; Later, Esc and closing the window decline. It answers once.
class UpdateOfferDialog final : public UpdateDialogFrame {
    Q_OBJECT

public:
    UpdateOfferDialog(const AvailableUpdate &update, const QString &runningVersion, QWidget *parent = nullptr);

    void done(int result) override;

signals:
    void answered(bool install);

private:
    bool m_answered = false;
};

} // namespace vantrel
