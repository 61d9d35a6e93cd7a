// The software updater as the update service drives it: checks, three observable flags, two delegates.
#pragma once

#include "core/Subscription.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vantrel {

enum class UpdateCheckKind { userInitiated, background, informationOnly };

// The error a delegate hands back to refuse a check.
struct UpdateCheckRefusal {
    QString domain;
    int code = 0;
    QString message; // shown to the user when the refused check was theirs
    friend bool operator==(const UpdateCheckRefusal &, const UpdateCheckRefusal &) = default;
};

// A release newer than the running program, as found in the feed. Texts are the feed's:
// untrusted, length-checked, plain text.
struct AvailableUpdate {
    QString version;
    QString title;
    QUrl downloadUrl;
    qint64 length = -1; // announced size in bytes, -1 when the feed gives none
    QString notes;      // the release notes when the feed gives them as plain text; else empty
    friend bool operator==(const AvailableUpdate &, const AvailableUpdate &) = default;
};

struct UpdateUserState {
    bool userInitiated = false;
};

// Asked before every check.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // Empty allows the check; a refusal ends it before anything is fetched.
    virtual std::optional<UpdateCheckRefusal> mayPerformCheck(UpdateCheckKind kind) = 0;
};

// Decides who presents a found update and hears when a session ends.
class UpdaterUserDriverDelegate {
public:
    virtual ~UpdaterUserDriverDelegate() = default;
    // Whether scheduled updates may wait for the delegate instead of being shown at once.
    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    // Asked only with gentle reminders: true lets the updater show a scheduled update itself;
    // false leaves it waiting until a user-initiated check brings it up.
    virtual bool shouldHandleShowingScheduledUpdate(const AvailableUpdate &update, bool immediateFocus) = 0;
    // An update was found; handleShowingUpdate is false when it waits for the delegate.
    virtual void willHandleShowingUpdate(bool handleShowingUpdate, const AvailableUpdate &update,
                                         const UpdateUserState &state) = 0;
    virtual void willFinishUpdateSession() = 0;
};

// Made with its two delegates and not started; nothing is checked before start().
// Every call and notice happens on the main thread.
class Updater {
public:
    virtual ~Updater() = default;

    // Starts the updater and its automatic schedule. Returns why it cannot start, or nothing.
    virtual std::optional<QString> start() = 0;

    // A check may be requested now (started, and no session busy, or a found update waiting).
    virtual bool canCheck() const = 0;
    // A session is running: fetching, offering, downloading, or holding a found update.
    virtual bool sessionInProgress() const = 0;
    // The remembered automatic-check setting.
    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool enabled) = 0;

    // Each calls onChange with the new value after every change, until the subscription is dropped.
    virtual Subscription subscribeCanCheck(std::function<void(bool)> onChange) = 0;
    virtual Subscription subscribeSessionInProgress(std::function<void(bool)> onChange) = 0;
    virtual Subscription subscribeAutomaticallyChecks(std::function<void(bool)> onChange) = 0;

    // Asks the delegate, then checks quietly; a found update goes to the user-driver delegate.
    virtual void checkForUpdatesInBackground() = 0;
    // Asks the delegate, then checks and shows the result; brings up a waiting update.
    virtual void checkForUpdates() = 0;
};

} // namespace vantrel
