// What the updater shows the user: an offer to install, download progress, and outcome messages.
#pragma once

#include "platform/Updater.h"

#include <QString>

#include <functional>

namespace vantrel {

enum class UpdateMessageKind { information, error };

// The program shows it as dialogs (UpdateDialogs); tests record it. Texts are plain text, never
// markup.
class UpdatePrompt {
public:
    virtual ~UpdatePrompt() = default;
    // "Version X is available. Install it?" answer(true) downloads, verifies and opens it;
    // answer(false) ends the session. Only the first answer counts; a late one does nothing.
    virtual void offerUpdate(const AvailableUpdate &update, std::function<void(bool install)> answer) = 0;
    // The download began; cancel() stops it, deletes what arrived and ends the session quietly.
    // A call after the download ended does nothing.
    virtual void showDownloadStarted(std::function<void()> cancel) = 0;
    virtual void showDownloadProgress(qint64 received, qint64 total) = 0; // total -1 when unknown
    // An outcome in one sentence; it stays on screen after the session ended.
    virtual void showMessage(UpdateMessageKind kind, const QString &text) = 0;
    // The session ended: an offer or a download still shown goes away.
    virtual void sessionEnded() = 0;
};

} // namespace vantrel
