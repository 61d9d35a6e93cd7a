// Running applications: identity, name, icon, activation, frontmost, and asking one for a window.
#pragma once

#include "core/Subscription.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

// regular: an application with ordinary windows, listed by the launcher; accessory: one without
// (this program, a process with only panels); prohibited: never shown.
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

// A live handle to one running process; its answers follow the process (isTerminated turns true).
class RunningApplication {
public:
    virtual ~RunningApplication() = default;

    virtual std::int32_t processIdentifier() const = 0;
    virtual bool isTerminated() const = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // The desktop-file id, else the WM_CLASS class; empty when none.
    virtual QString bundleIdentifier() const = 0;
    // The identifier an application was known by before its desktop file was recognized, when it
    // differs from bundleIdentifier() (on X11 the WM_CLASS class); empty when none.
    virtual QString formerBundleIdentifier() const { return {}; }
    // The desktop file's path, else the executable's; empty when none.
    virtual QString bundlePath() const = 0;
    // Empty when the application has no name.
    virtual QString localizedName() const = 0;
    // Null when the application has no icon.
    virtual QImage icon() const = 0;
    // Shows its hidden (minimized) windows again; false when refused.
    virtual bool unhide() = 0;
    // Brings the application to the front; false when refused.
    virtual bool activate() = 0;
};

using RunningApplicationPtr = std::shared_ptr<RunningApplication>;

class Workspace {
public:
    virtual ~Workspace() = default;

    // In system order; includes this program.
    virtual std::vector<RunningApplicationPtr> runningApplications() = 0;
    // The running application with this pid, or null.
    virtual RunningApplicationPtr application(std::int32_t pid) = 0;
    virtual RunningApplicationPtr frontmostApplication() = 0;
    virtual std::int32_t ownProcessIdentifier() const = 0;
    // Called on the main loop whenever an application becomes frontmost (its pid, or none).
    virtual Subscription subscribeActivations(std::function<void(std::optional<std::int32_t>)> onActivate) = 0;
    // Called on the main loop when the running applications changed in a way only a later look
    // sees (a windowless application's bus answer came in); a backend that reads everything when
    // asked never calls it.
    virtual Subscription subscribeApplicationsChanged(std::function<void()> onChange)
    {
        (void)onChange;
        return {};
    }
    // Asks a running application for a new window. Returns at once; `completion` runs later on the
    // main loop with the pid that answered, or none with an error text when it could not be asked.
    virtual void reopen(const RunningApplicationPtr &app,
                        std::function<void(std::optional<std::int32_t> pid, QString error)> completion) = 0;
    // Whether reopen() can reach the application at all.
    virtual bool canReopen(const RunningApplicationPtr &app) = 0;
    // The interface language (such as "ja_JP" or "en") that applications' names are given in from
    // the next listing on; a backend whose names have no languages ignores it.
    virtual void setNameLanguage(const QString &language) { (void)language; }
    // Whether a window manager that follows EWMH runs: without one no window can be listed or
    // moved, and nobody hands out the keyboard. A backend without that notion has one always.
    virtual bool hasWindowManager() { return true; }
    // Whether changes of other programs' windows that only a listing needs (titles, states) are
    // followed as they happen (true at first). While not, nothing is woken by them; a later
    // listing reads them again. A backend that reads everything when asked ignores it.
    virtual void followWindowChanges(bool follow) { (void)follow; }
};

} // namespace vantrel
