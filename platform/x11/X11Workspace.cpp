// Running applications on X11: processes owning managed windows, with identity from desktop files.
#include "platform/x11/X11Workspace.h"

#include "platform/desktop/ProcessInfo.h"
#include "platform/desktop/SandboxIdentity.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/X11WindowControl.h"
#include "platform/x11/X11WindowController.h"
#include "platform/x11/XSettings.h"
#include "platform/x11/XcbConnection.h"

#include <QFileInfo>

#include <unistd.h>

#include <algorithm>

namespace vantrel::x11 {

X11RunningApplication::X11RunningApplication(std::weak_ptr<X11Workspace *> workspace, std::int32_t pid,
                                             std::uint64_t startTime)
    : m_workspace(std::move(workspace)), m_pid(pid), m_startTime(startTime)
{
}

bool X11RunningApplication::isTerminated() const
{
    return !desktop::isSameProcess(m_pid, m_startTime)
           && std::none_of(m_followers.begin(), m_followers.end(),
                           [](const Key &process) { return desktop::isSameProcess(process.first, process.second); });
}

std::vector<std::int32_t> X11RunningApplication::processIdentifiers() const
{
    std::vector<std::int32_t> pids{m_pid};
    for (const Key &process : m_followers)
        pids.push_back(process.first);
    return pids;
}

QImage X11RunningApplication::icon() const
{
    if (m_icon)
        return *m_icon;
    QImage image;
    if (auto workspace = m_workspace.lock()) {
        const int side = desktop::DesktopIcons::pixelSide();
        image = (*workspace)->m_icons.image(m_iconName, side);
        if (image.isNull())
            image = (*workspace)->windowIcon(*this);
        if (image.isNull())
            image = (*workspace)->m_icons.genericImage(side);
    }
    m_icon = image;
    return image;
}

bool X11RunningApplication::unhide()
{
    auto workspace = m_workspace.lock();
    return workspace && !isTerminated() && (*workspace)->unhide(*this);
}

bool X11RunningApplication::activate()
{
    auto workspace = m_workspace.lock();
    return workspace && !isTerminated() && (*workspace)->activate(*this);
}

X11Workspace::X11Workspace(XcbConnection &connection, X11WindowCache &windows, X11WindowControl &control,
                           desktop::DesktopEntries entries, QDBusConnection bus, Executor &executor)
    : m_windows(windows),
      m_control(control),
      m_executor(executor),
      m_entries(std::move(entries)),
      m_icons(m_entries.dataDirs(), XSettings::iconThemeName(connection)),
      m_applicationBus(std::move(bus)),
      m_self(std::make_shared<X11Workspace *>(this)),
      m_startTimes(&desktop::processStartTime),
      m_controlGroups(&desktop::SandboxIdentity::readControlGroups),
      m_ownStartTime(desktop::processStartTime(std::int32_t(::getpid())))
{
    m_windows.onActiveWindowChanged = [this] { m_activeChanged.postLatest(m_executor); };
    m_activeSubscription = m_activeChanged.subscribe([this] {
        // WORKAROUND: openbox clears _NET_ACTIVE_WINDOW before it sets the next one. Only an
        // application coming to the front is news; a moment without one is not announced.
        const auto pid = frontmostPid();
        if (!pid || pid == m_lastFrontmost)
            return;
        m_lastFrontmost = pid;
        m_activations.postLatest(m_executor, pid);
    });
    // Asked now so that the first listing, a turn of the main loop later, usually has the answer.
    lookUpBus();
}

X11Workspace::~X11Workspace()
{
    m_windows.onActiveWindowChanged = nullptr;
}

const WindowInfo *X11Workspace::identityWindow(const std::vector<const WindowInfo *> &windows)
{
    for (const WindowInfo *info : windows)
        if (isListedWindow(*info) && info->kind == WindowKind::normal)
            return info;
    return windows.empty() ? nullptr : windows.front();
}

void X11Workspace::update(X11RunningApplication &app, const std::vector<const WindowInfo *> &windows)
{
    app.m_windows.clear();
    bool regular = false;
    for (const WindowInfo *info : windows) {
        if (!isListedWindow(*info))
            continue;
        app.m_windows.push_back(info->id);
        regular = regular || info->kind == WindowKind::normal;
    }
    app.m_policy = regular ? ActivationPolicy::regular : ActivationPolicy::accessory;
}

void X11Workspace::readExecutable(X11RunningApplication &app)
{
    if (!app.m_executableRead) {
        app.m_executable = desktop::executablePath(app.m_pid);
        app.m_executableRead = true;
    }
}

void X11Workspace::identify(X11RunningApplication &app, const WindowInfo &identity)
{
    readExecutable(app);
    const desktop::DesktopEntry *entry = m_entries.match(desktop::WindowIdentity{
        identity.gtkApplicationId, identity.kdeDesktopFile, identity.wmClass.instance, identity.wmClass.className,
        app.m_executable, desktop::SandboxIdentity::desktopIds(m_controlGroups(app.m_pid))});
    app.m_fallbackTitle = identity.title;
    app.m_fallbackName = readableClassName(identity.wmClass.className.isEmpty() ? identity.wmClass.instance
                                                                                : identity.wmClass.className);
    applyEntry(app, entry, identity.wmClass.className);
}

void X11Workspace::applyEntry(X11RunningApplication &app, const desktop::DesktopEntry *entry, const QString &fallbackId)
{
    readExecutable(app);
    app.m_identified = true;
    app.m_entry = entry;
    app.m_fallbackId = fallbackId;
    app.m_bundleIdentifier = entry ? entry->id : fallbackId;
    app.m_formerBundleIdentifier = entry && fallbackId != entry->id ? fallbackId : QString();
    app.m_bundlePath = entry ? entry->path : app.m_executable;
    app.m_busName = entry && entry->dbusActivatable ? entry->id : QString();
    applyName(app);
    // Only a changed Icon= looks the icon up again: one lookup per application, not per listing.
    const QString iconName = entry ? entry->icon : QString();
    if (iconName != app.m_iconName) {
        app.m_iconName = iconName;
        app.m_icon.reset();
    }
}

QString X11Workspace::readableClassName(const QString &wmClass)
{
    QString name = wmClass.simplified();
    // org.example.Viewer: its last segment names it.
    if (name.count(u'.') >= 2 && !name.endsWith(u'.'))
        name = name.mid(name.lastIndexOf(u'.') + 1);
    name.replace(u'-', u' ').replace(u'_', u' ');
    name = name.simplified();
    if (!name.isEmpty() && name[0].isLower())
        name[0] = name[0].toUpper();
    return name;
}

void X11Workspace::applyName(X11RunningApplication &app)
{
    const desktop::DesktopEntry *entry = app.m_entry;
    QString name = !entry ? QString() : m_nameLanguage.isEmpty() ? entry->name : entry->localizedName(m_nameLanguage);
    if (name.isEmpty())
        name = app.m_fallbackName;
    if (name.isEmpty() && !app.m_executable.isEmpty())
        name = readableClassName(QFileInfo(app.m_executable).fileName());
    if (name.isEmpty())
        name = app.m_fallbackTitle;
    app.m_name = name;
    app.m_nameLanguage = m_nameLanguage;
}

std::shared_ptr<X11RunningApplication> X11Workspace::refresh(std::optional<std::int32_t> wanted)
{
    std::map<std::int32_t, std::vector<const WindowInfo *>> byPid;
    const std::vector<const WindowInfo *> all = m_windows.windows();
    for (const WindowInfo *info : all)
        if (info->pid > 0)
            byPid[info->pid].push_back(info);
    const std::int32_t own = ownProcessIdentifier();
    byPid.try_emplace(own);
    if (wanted)
        byPid.try_emplace(*wanted);
    // Programs without a window that can be asked for one over D-Bus count as running applications.
    const auto onBus = busApplications();
    for (const auto &[pid, entry] : onBus)
        byPid.try_emplace(pid);

    std::map<std::int32_t, std::shared_ptr<X11RunningApplication>> previous;
    for (const auto &[key, app] : m_apps)
        previous.emplace(key.first, app);
    std::map<Key, std::shared_ptr<X11RunningApplication>> apps;
    std::vector<Key> order;
    std::shared_ptr<X11RunningApplication> found;
    std::vector<std::pair<std::shared_ptr<X11RunningApplication>, const WindowInfo *>> unidentified;
    for (const auto &[pid, windows] : byPid) {
        // A process that still owns a window it owned at the latest listing is the one listed
        // then: its X connection keeps its windows alive. Others are looked up in /proc, once.
        std::shared_ptr<X11RunningApplication> app;
        if (const auto before = previous.find(pid); before != previous.end()) {
            const auto &known = before->second->m_windows;
            if (std::any_of(windows.begin(), windows.end(), [&known](const WindowInfo *info) {
                    return std::find(known.begin(), known.end(), info->id) != known.end();
                }))
                app = before->second;
        }
        if (!app) {
            const auto start = pid == own ? m_ownStartTime : m_startTimes(pid);
            if (!start)
                continue; // gone: its windows are leaving too
            const Key key{pid, *start};
            const auto it = m_apps.find(key);
            app = it != m_apps.end() ? it->second : std::make_shared<X11RunningApplication>(m_self, pid, *start);
        }
        update(*app, windows);
        const auto bus = onBus.find(pid);
        if (windows.empty() && bus != onBus.end())
            app->m_policy = ActivationPolicy::regular;
        if (!app->m_identified) {
            if (const WindowInfo *identity = identityWindow(windows))
                unidentified.emplace_back(app, identity);
            else if (bus != onBus.end())
                applyEntry(*app, bus->second, bus->second->id);
        } else if (app->m_nameLanguage != m_nameLanguage) {
            applyName(*app);
        }
        if (pid == wanted)
            found = app;
        // Processes with windows or reachable over D-Bus, and this program itself.
        if (!windows.empty() || bus != onBus.end() || pid == own) {
            const Key key{pid, app->m_startTime};
            apps.emplace(key, app);
            order.push_back(key);
        }
    }
    // New processes' identities, read in one batch.
    if (!unidentified.empty()) {
        std::vector<xcb_window_t> ids;
        for (const auto &[app, identity] : unidentified)
            ids.push_back(identity->id);
        m_windows.prefetchIdentities(ids);
        for (const auto &[app, identity] : unidentified)
            identify(*app, *identity);
    }
    std::sort(order.begin(), order.end(), [](const Key &a, const Key &b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    m_apps = std::move(apps);
    m_order = group(order, all);
    if (wanted)
        if (const auto leader = m_leaderOf.find(*wanted); leader != m_leaderOf.end())
            return leader->second;
    return found;
}

std::vector<X11Workspace::Key> X11Workspace::group(const std::vector<Key> &order,
                                                   const std::vector<const WindowInfo *> &all)
{
    const std::int32_t own = ownProcessIdentifier();
    std::map<QString, std::shared_ptr<X11RunningApplication>> byIdentity;
    std::vector<Key> leaders;
    m_leaderOf.clear();
    // In order of start: the first process of an identity leads it.
    for (const Key &key : order) {
        const std::shared_ptr<X11RunningApplication> &app = m_apps.at(key);
        app->m_followers.clear();
        app->m_applicationWindows.clear();
        // The desktop file's id, else the WM_CLASS class; this program is never one of another's.
        QString identity;
        if (key.first != own && app->m_entry)
            identity = QLatin1String("desktop:") + app->m_entry->id;
        else if (key.first != own && !app->m_fallbackId.isEmpty())
            identity = QLatin1String("class:") + app->m_fallbackId;
        std::shared_ptr<X11RunningApplication> leader = app;
        if (!identity.isEmpty())
            leader = byIdentity.try_emplace(identity, app).first->second;
        if (leader == app) {
            leaders.push_back(key);
        } else {
            leader->m_followers.push_back(key);
            if (app->m_policy == ActivationPolicy::regular)
                leader->m_policy = ActivationPolicy::regular;
        }
        m_leaderOf[key.first] = leader;
    }
    for (const WindowInfo *info : all)
        if (isListedWindow(*info))
            if (const auto leader = m_leaderOf.find(info->pid); leader != m_leaderOf.end())
                leader->second->m_applicationWindows.push_back(info->id);
    return leaders;
}

std::shared_ptr<X11RunningApplication> X11Workspace::applicationOf(std::int32_t pid) const
{
    const auto leader = m_leaderOf.find(pid);
    return leader == m_leaderOf.end() ? nullptr : leader->second;
}

std::vector<std::int32_t> X11Workspace::processesOf(std::int32_t pid) const
{
    const auto app = applicationOf(pid);
    if (!app || app->m_pid != pid)
        return {pid};
    return app->processIdentifiers();
}

std::vector<RunningApplicationPtr> X11Workspace::runningApplications()
{
    refresh(std::nullopt);
    std::vector<RunningApplicationPtr> result;
    result.reserve(m_order.size());
    for (const Key &key : m_order)
        result.push_back(m_apps.at(key));
    return result;
}

RunningApplicationPtr X11Workspace::application(std::int32_t pid)
{
    if (pid <= 0)
        return nullptr;
    return refresh(pid);
}

std::optional<std::int32_t> X11Workspace::frontmostPid()
{
    const xcb_window_t active = m_windows.activeWindow();
    if (active == XCB_WINDOW_NONE)
        return std::nullopt;
    const WindowInfo *info = m_windows.window(active);
    if (!info || info->pid <= 0)
        return std::nullopt;
    // The application it belongs to, which may be led by another of its processes.
    const std::int32_t pid = info->pid;
    if (const auto app = applicationOf(pid))
        return app->m_pid;
    const auto app = refresh(pid);
    return app ? app->m_pid : pid;
}

RunningApplicationPtr X11Workspace::frontmostApplication()
{
    const auto pid = frontmostPid();
    return pid ? application(*pid) : nullptr;
}

std::int32_t X11Workspace::ownProcessIdentifier() const
{
    return std::int32_t(::getpid());
}

Subscription X11Workspace::subscribeActivations(std::function<void(std::optional<std::int32_t>)> onActivate)
{
    if (m_activations.isEmpty())
        m_lastFrontmost = frontmostPid();
    return m_activations.subscribe(std::move(onActivate));
}

std::map<std::int32_t, const desktop::DesktopEntry *> X11Workspace::busApplications()
{
    lookUpBus();
    std::map<std::int32_t, const desktop::DesktopEntry *> result;
    for (const auto &[name, pid] : m_busOwners)
        if (const desktop::DesktopEntry *entry = m_entries.byId(name);
            entry && entry->dbusActivatable && !entry->noDisplay)
            result.emplace(pid, entry);
    return result;
}

void X11Workspace::lookUpBus()
{
    if (m_busLookupPending)
        return;
    m_busLookupPending = true;
    // Both callbacks run on m_context: never after the workspace is gone.
    m_applicationBus.lookUpOwners(
        [this](const QString &name) {
            const desktop::DesktopEntry *entry = m_entries.byId(name);
            return entry && entry->dbusActivatable && !entry->noDisplay;
        },
        &m_context,
        [this](const std::optional<desktop::ApplicationBus::Owners> &owners) {
            m_busLookupPending = false;
            // No answer in time: what is known stays, the next listing asks again.
            if (!owners || *owners == m_busOwners)
                return;
            m_busOwners = *owners;
            m_applicationsChanged.postLatest(m_executor);
        });
}

Subscription X11Workspace::subscribeApplicationsChanged(std::function<void()> onChange)
{
    return m_applicationsChanged.subscribe(std::move(onChange));
}

void X11Workspace::reopen(const RunningApplicationPtr &app,
                          std::function<void(std::optional<std::int32_t>, QString)> completion)
{
    auto finish = [this, completion](std::optional<std::int32_t> pid, QString error) {
        QMetaObject::invokeMethod(
            &m_context, [completion, pid, error] { completion(pid, error); }, Qt::QueuedConnection);
    };
    const auto *x11App = dynamic_cast<const X11RunningApplication *>(app.get());
    if (!x11App || x11App->m_busName.isEmpty() || !m_applicationBus.isConnected()) {
        // No X11 convention asks a running process for a new window; only D-Bus applications can be.
        finish(std::nullopt, QStringLiteral("This app cannot be asked for a new window."));
        return;
    }
    const QString name = x11App->m_busName;
    std::weak_ptr<X11Workspace *> self = m_self;
    m_applicationBus.activate(name, &m_context, [self, name, completion](const std::optional<QString> &error) {
        auto workspace = self.lock();
        if (!workspace)
            return;
        if (error) {
            completion(std::nullopt, *error);
            return;
        }
        // Whoever owns the name now answered: it may be another process, or another of the
        // application's processes (named by its leader).
        std::optional<std::int32_t> pid = (*workspace)->m_applicationBus.owner(name);
        if (pid)
            if (const auto app = (*workspace)->application(*pid))
                pid = app->processIdentifier();
        completion(pid, QString());
    });
}

bool X11Workspace::canReopen(const RunningApplicationPtr &app)
{
    const auto *x11App = dynamic_cast<const X11RunningApplication *>(app.get());
    if (!x11App || x11App->m_busName.isEmpty())
        return false;
    // As the latest lookup found: asking the bus here would make the listing wait for it.
    const auto owner = m_busOwners.find(x11App->m_busName);
    if (owner == m_busOwners.end())
        return false;
    const std::vector<std::int32_t> pids = x11App->processIdentifiers();
    return std::find(pids.begin(), pids.end(), owner->second) != pids.end();
}

QImage X11Workspace::windowIcon(const X11RunningApplication &app)
{
    // Ask every listed application's icon at once: the launcher wants them all.
    std::vector<xcb_window_t> ids;
    const int side = desktop::DesktopIcons::pixelSide();
    for (const auto &[key, other] : m_apps)
        if (!other->m_applicationWindows.empty() && !other->m_icon && m_icons.image(other->m_iconName, side).isNull())
            ids.push_back(other->m_applicationWindows.front());
    if (!app.m_applicationWindows.empty())
        ids.push_back(app.m_applicationWindows.front());
    m_windows.prefetchIcons(ids, iconSize);
    for (xcb_window_t w : app.m_applicationWindows) {
        const auto pixels = m_windows.icon(w, iconSize);
        if (!pixels)
            continue;
        QImage image(int(pixels->width), int(pixels->height), QImage::Format_ARGB32);
        for (std::uint32_t y = 0; y < pixels->height; ++y)
            std::copy_n(pixels->argb.data() + std::size_t(y) * pixels->width, pixels->width,
                        reinterpret_cast<std::uint32_t *>(image.scanLine(int(y))));
        return image;
    }
    return {};
}

void X11Workspace::followWindowChanges(bool follow)
{
    m_windows.followProperties(follow);
}

bool X11Workspace::unhide(X11RunningApplication &)
{
    // X11 has no hidden applications, only windows minimized one by one: un-minimizing them
    // all would undo the user's own choices. A window to be shown is restored by its own request.
    return true;
}

bool X11Workspace::activate(X11RunningApplication &app)
{
    refresh(app.m_pid);
    // Ids, not cache entries: each read below may take in events that end a window.
    const std::vector<xcb_window_t> ids = app.m_applicationWindows;
    const std::vector<std::int32_t> pids = app.processIdentifiers();
    if (ids.empty())
        return false;
    for (xcb_window_t w : ids) {
        const WindowInfo *info = m_windows.window(w);
        if (info && std::find(pids.begin(), pids.end(), info->pid) != pids.end() && !info->minimized
            && !info->onOtherDesktop) {
            m_control.activate(info->id);
            return true;
        }
    }
    // Every window is minimized or on another desktop: activating one would restore it, or take
    // the user to its desktop. The window a caller wants in front is brought by its own request.
    return true;
}

bool X11Workspace::hasWindowManager()
{
    return m_windows.hasWindowManager();
}

} // namespace vantrel::x11
