// What the updater shows the user: an offer to install, download progress, and outcome messages.
#pragma once

#include "platform/Updater.h"

#include <QString>

#include <functional>

namespace vantrel {

enum class UpdateMessageKind { information, error };

// Implemented by the shell with dialogs. Texts are plain text, never markup.
class UpdatePrompt {
public:
    virtual ~UpdatePrompt() = default;
    // "Version X is available. Install it?" answer(true) downloads, verifies and opens it;
    // answer(false) ends the session. Only the first answer counts; a late one does nothing.
    virtual void offerUpdate(const AvailableUpdate &update, std::function<void(bool install)> answer) = 0;
    virtual void showDownloadProgress(qint64 received, qint64 total) = 0; // total -1 when unknown
    virtual void showMessage(UpdateMessageKind kind, const QString &text) = 0;
};

} // namespace vantrel
