// Running applications on X11: processes owning managed windows, with identity from desktop files.
#pragma once

#include "core/runtime/Executor.h"
#include "platform/ObserverList.h"
#include "platform/Workspace.h"
#include "platform/desktop/ApplicationBus.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/DesktopIcons.h"

#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;
class X11WindowCache;
class X11WindowControl;
struct WindowInfo;

class X11Workspace;

// One process (pid plus start time, so a reused pid is a different one) with the identity its
// windows gave it. The processes that share an identity form one running application, led by the
// one that started first: the leader answers for all of them (its pid, their windows).
class X11RunningApplication final : public RunningApplication {
public:
    X11RunningApplication(std::weak_ptr<X11Workspace *> workspace, std::int32_t pid, std::uint64_t startTime);

    // The leader's pid.
    std::int32_t processIdentifier() const override { return m_pid; }
    // True once every process of the application has ended.
    bool isTerminated() const override;
    ActivationPolicy activationPolicy() const override { return m_policy; }
    QString bundleIdentifier() const override { return m_bundleIdentifier; }
    QString formerBundleIdentifier() const override { return m_formerBundleIdentifier; }
    QString bundlePath() const override { return m_bundlePath; }
    QString localizedName() const override { return m_name; }
    QImage icon() const override;
    bool unhide() override;
    bool activate() override;

    std::uint64_t startTime() const { return m_startTime; }
    // The application's listed windows (all its processes'), topmost first, as of the latest listing.
    const std::vector<xcb_window_t> &windows() const { return m_applicationWindows; }
    // The pids of the application's processes, the leader's first.
    std::vector<std::int32_t> processIdentifiers() const;

private:
    friend class X11Workspace;
    using Key = std::pair<std::int32_t, std::uint64_t>;

    std::weak_ptr<X11Workspace *> m_workspace;
    std::int32_t m_pid;
    std::uint64_t m_startTime;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    QString m_bundleIdentifier;
    QString m_formerBundleIdentifier; // the WM_CLASS class when a desktop file now names it differently
    QString m_bundlePath;
    QString m_name;
    QString m_iconName; // the desktop file's Icon=
    QString m_executable;
    bool m_executableRead = false;
    QString m_busName; // its desktop id when the desktop file says it answers over D-Bus
    // Identity is read once per process: the entry it matched (null: none) and the id used then.
    bool m_identified = false;
    const desktop::DesktopEntry *m_entry = nullptr;
    QString m_fallbackId;
    QString m_fallbackName;              // the readable WM_CLASS class: the name when no desktop file names it
    QString m_fallbackTitle;             // the identity window's title: the name when nothing else gives one
    QString m_nameLanguage;              // the language m_name was given in
    std::vector<xcb_window_t> m_windows; // this process's own
    // Set while the process leads an application: the other processes that share its identity,
    // and the listed windows of all of them.
    std::vector<Key> m_followers;
    std::vector<xcb_window_t> m_applicationWindows;
    mutable std::optional<QImage> m_icon;
};

class X11Workspace final : public Workspace {
public:
    // `bus` is the session bus where running applications answer org.freedesktop.Application;
    // a disconnected one means no application can be reopened. Activation notices are posted to
    // `executor`.
    X11Workspace(XcbConnection &connection, X11WindowCache &windows, X11WindowControl &control,
                 desktop::DesktopEntries entries, QDBusConnection bus, Executor &executor);
    ~X11Workspace() override;

    std::vector<RunningApplicationPtr> runningApplications() override;
    RunningApplicationPtr application(std::int32_t pid) override;
    RunningApplicationPtr frontmostApplication() override;
    std::int32_t ownProcessIdentifier() const override;
    Subscription subscribeActivations(std::function<void(std::optional<std::int32_t>)> onActivate) override;
    void reopen(const RunningApplicationPtr &app,
                std::function<void(std::optional<std::int32_t> pid, QString error)> completion) override;
    bool canReopen(const RunningApplicationPtr &app) override;
    void setNameLanguage(const QString &language) override { m_nameLanguage = language; }
    bool hasWindowManager() override;
    void followWindowChanges(bool follow) override;

    // Icon edge length asked of windows' icons, in pixels.
    static constexpr std::uint32_t iconSize = 64;

    // Told on the main loop when the applications changed without a window changing: a lookup
    // on the session bus found windowless applications come or go. The next listing has them.
    Subscription subscribeApplicationsChanged(std::function<void()> onChange) override;
    // Where process start times come from (/proc unless a test says otherwise).
    using StartTimes = std::function<std::optional<std::uint64_t>(std::int32_t pid)>;
    void setStartTimes(StartTimes startTimes) { m_startTimes = std::move(startTimes); }
    // Where a process's control groups come from (/proc/PID/cgroup unless a test says otherwise).
    using ControlGroups = std::function<QByteArray(std::int32_t pid)>;
    void setControlGroups(ControlGroups controlGroups) { m_controlGroups = std::move(controlGroups); }
    // The pids of the application a pid stands for, as the latest listing grouped them: the
    // leader's first; just the pid itself when it is no listed application's.
    std::vector<std::int32_t> processesOf(std::int32_t pid) const;
    // The name shown for an application no desktop file names, from its WM_CLASS class (else its
    // instance): the last segment of a reverse-DNS name, '-' and '_' as spaces, a capital first
    // letter when it has none. Empty for an empty name.
    static QString readableClassName(const QString &wmClass);

private:
    friend class X11RunningApplication;
    using Key = std::pair<std::int32_t, std::uint64_t>;

    std::shared_ptr<X11RunningApplication> refresh(std::optional<std::int32_t> wanted);
    // The window whose identity names the application: its first normal window, else its first.
    static const WindowInfo *identityWindow(const std::vector<const WindowInfo *> &windows);
    void update(X11RunningApplication &app, const std::vector<const WindowInfo *> &windows);
    // Joins the listed processes that share an identity into applications; returns the leaders.
    std::vector<Key> group(const std::vector<Key> &order, const std::vector<const WindowInfo *> &all);
    // The running application the pid belongs to, as the latest listing grouped them; null when none.
    std::shared_ptr<X11RunningApplication> applicationOf(std::int32_t pid) const;
    void readExecutable(X11RunningApplication &app);
    void identify(X11RunningApplication &app, const WindowInfo &identity);
    void applyEntry(X11RunningApplication &app, const desktop::DesktopEntry *entry, const QString &fallbackId);
    void applyName(X11RunningApplication &app);
    // pid of each running application that owns its desktop id on the session bus, as the latest
    // lookup found; starts the next lookup, never waits for it.
    std::map<std::int32_t, const desktop::DesktopEntry *> busApplications();
    void lookUpBus();
    QImage windowIcon(const X11RunningApplication &app);
    bool unhide(X11RunningApplication &app);
    bool activate(X11RunningApplication &app);
    std::optional<std::int32_t> frontmostPid();

    X11WindowCache &m_windows;
    X11WindowControl &m_control;
    Executor &m_executor;
    desktop::DesktopEntries m_entries;
    desktop::DesktopIcons m_icons;
    QString m_nameLanguage; // empty: the language the entries were read in
    desktop::ApplicationBus m_applicationBus;
    std::shared_ptr<X11Workspace *> m_self;
    std::map<Key, std::shared_ptr<X11RunningApplication>> m_apps;              // every listed process
    std::vector<Key> m_order;                                                  // the leaders, in system order
    std::map<std::int32_t, std::shared_ptr<X11RunningApplication>> m_leaderOf; // pid -> its leader
    ObserverList<> m_activeChanged;
    Subscription m_activeSubscription;
    ObserverList<std::optional<std::int32_t>> m_activations;
    std::optional<std::int32_t> m_lastFrontmost;
    StartTimes m_startTimes;
    ControlGroups m_controlGroups;
    std::optional<std::uint64_t> m_ownStartTime;
    desktop::ApplicationBus::Owners m_busOwners; // desktop id -> pid, as the latest lookup found
    bool m_busLookupPending = false;
    ObserverList<> m_applicationsChanged;
    QObject m_context; // completions run on the main loop, never after the workspace is gone
};

} // namespace vantrel::x11
