// The state behind one display's launcher list: applications, query, highlight, favorites, window grid, moves, returns.
#include "Vantrel/launcher/model/LauncherModel.h"

#include "core/FavoriteAppsStore.h"
#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/model/LocalizedText.h"

#include <QDir>
#include <QImage>
#include <QMetaMethod>
#include <QSet>

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {

// Drives a two-level list: applications, and the windows of the one entered. m_selectedAppID tells
// which level shows, while m_query and m_selection serve both. refresh() resets everything and
// starts a listing, selectApp() enters the grid and starts previews, back() restores the list.
// Listings, previews, moves and returns run as coroutines that hold the model by QPointer and look
// up rows again after suspending, since the model or m_apps may have changed. The setters emit
// only on a change, and m_isMoving turns away conflicting requests.
QString quitText()
{
    return L10n::tr("This app has quit. Refresh the list.");
}

QImage emptyIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be filled before it is shown.
    image.fill(Qt::transparent);
    return image;
}

// Lets identity() receive "no value" instead of an empty string.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// What the user reads for a failure: a VantrelError's message as it stands.
QString failureMessage(const std::exception_ptr &failure)
{
    try {
        // Throwing again is how a stored exception's type is found. The pointer must not be null;
        // both callers check that first.
        std::rethrow_exception(failure);
    } catch (const VantrelError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return L10n::tr("Unknown");
    }
}

} // namespace

LauncherModel::LauncherModel(Platform platform, const Screen &screen, PermissionService &permissions,
                             AppSettings &settings, WindowServices &windows, QObject *parent)
    : QObject(parent),
      m_platform(platform),
      m_permissions(&permissions),
      m_settings(&settings),
      m_windows(&windows),
      m_screenID(screen.displayID),
      m_screenName(screen.localizedName)
{
    // Views bound to the model also see the return button's count and the progress line change.
    connect(&m_windows->returns, &WindowReturnService::countChanged, this, &LauncherModel::returnsChanged);
    connect(&m_windows->returns, &WindowReturnService::isRestoringChanged, this, &LauncherModel::returnsChanged);
    connect(&m_windows->returns, &WindowReturnService::progressChanged, this, &LauncherModel::returnsChanged);
    // Stars decide the order of the rows, so a change is announced as a new filtered list although
    // m_apps stays the same.
    connect(m_settings, &AppSettings::favoriteAppIDsChanged, this, &LauncherModel::filteredAppsChanged);
    m_applicationsChange = m_platform.workspace.subscribeApplicationsChanged([this] { applicationsChanged(); });
}

LauncherModel::~LauncherModel()
{
    // Moves and returns are not cancelled here. Their coroutines take no stop token and check the
    // model pointer before they report back.
    cancelListingAndPreviews();
}

WindowReturnService &LauncherModel::returns() const
{
    return m_windows->returns;
}

int LauncherModel::returnCount() const
{
    return m_windows->returns.count();
}

QString LauncherModel::returnProgress() const
{
    return m_windows->returns.progress();
}

void LauncherModel::cancelListingAndPreviews()
{
    m_loadTask.cancel();
    m_previewTask.cancel();
    // Released along with the tasks, since the hold serves the previews of an open grid.
    m_captureHold.reset();
}

void LauncherModel::refreshPermissions()
{
    m_permissions->refresh();
}

// Listing

QString LauncherModel::noWindowManagerText()
{
    return L10n::tr("Vantrel needs a window manager that follows EWMH, such as openbox, icewm, fluxbox or xfwm4. "
                    "Without one, no window can be listed or moved.");
}

void LauncherModel::refresh()
{
    // finishReturn() calls this too, and so has to clear m_isMoving first.
    if (m_isMoving || m_windows->returns.isRestoring())
        return;
    m_windows->returns.prune();
    setReturnMessage(std::nullopt);
    // Stops the old tasks before the state is reset, so that neither writes into the new list.
    cancelListingAndPreviews();
    setSelectedAppID(std::nullopt);
    m_appQueryBeforeSelection.clear();
    setQuery(QString());
    // Without a window manager the list stays empty: the banner says why.
    setError(m_platform.workspace.hasWindowManager() ? std::nullopt : std::optional(noWindowManagerText()));
    // Set before the rows are cleared, so observers see the empty list as loading and not as a
    // result.
    setLoading(true);
    setApps({});
    refreshPermissions();
    startListing();
}

void LauncherModel::startListing()
{
    // applicationsChanged() comes here directly, possibly with a listing still running.
    m_loadTask.cancel();
    // The coroutine and the completion handler share this source's token. A replaced listing
    // therefore finds itself stopped and leaves the loading state and the error to its successor.
    std::stop_source stop;
    const std::stop_token token = stop.get_token();
    QPointer<LauncherModel> self(this);
    m_loadTask =
        spawn(listApplications(this, &m_platform.executor, token), stop, [self, token](std::exception_ptr failure) {
            // An unexpected failure must not leave the list loading for ever.
            if (!failure || isCancellation(failure) || !self || token.stop_requested())
                return;
            self->setLoading(false);
            self->setError(failureMessage(failure));
        });
}

void LauncherModel::applicationsChanged()
{
    // Listed again in place, query and highlight kept (a running listing starts over); not while
    // an application's windows show, a window moves or windows return.
    if (m_isMoving || m_windows->returns.isRestoring() || m_selectedAppID)
        return;
    // m_isLoading is left as it is: if this replaces the first listing after refresh(), the new
    // one clears it in finishListing().
    startListing();
}

// Collects the regular applications except this one, sorts them by name and builds one row per
// turn. The rows are published together at the end, so the old list stays visible until then. The
// executor is passed separately because the model may be gone when the coroutine resumes.
Task<void> LauncherModel::listApplications(QPointer<LauncherModel> model, Executor *executor, std::stop_token stop)
{
    // A listing runs from the next turn on: refresh() returns before anything is read. Posted,
    // not timed: a timer would wait until the panel's mapping and first paint are all done.
    co_await nextTurn(*executor, stop);
    if (!model)
        co_return;

    Workspace &workspace = model->m_platform.workspace;
    const std::int32_t ownPid = workspace.ownProcessIdentifier();
    // The name is read once per application and kept as the sort key, not fetched for each
    // comparison.
    struct Named {
        QString key;
        RunningApplicationPtr app;
    };
    std::vector<Named> kept;
    for (RunningApplicationPtr &app : workspace.runningApplications()) {
        // The braced list below is evaluated left to right, so the name is read before the pointer
        // is moved away.
        if (app && app->activationPolicy() == ActivationPolicy::regular && app->processIdentifier() != ownPid)
            kept.push_back({app->localizedName(), std::move(app)});
    }
    {
        const LocalizedText text;
        // Stable, so applications with equal names keep the order in which the workspace gave
        // them.
        std::stable_sort(kept.begin(), kept.end(),
                         [&](const Named &a, const Named &b) { return text.compare(a.key, b.key) < 0; });
    }

    std::vector<RunningApp> rows;
    rows.reserve(kept.size());
    for (const Named &named : kept) {
        checkCancellation(stop);
        // Checked in each pass, because the model can be deleted during the nextTurn() at the end
        // of the previous one.
        if (!model)
            co_return;
        rows.push_back(model->makeRow(*named.app));
        // Input and painting run between two applications.
        co_await nextTurn(*executor, stop);
    }
    // Covers the last suspension in the loop: a stopped listing must not publish its rows.
    if (stop.stop_requested() || !model)
        co_return;
    model->finishListing(std::move(rows), stop);
}

RunningApp LauncherModel::makeRow(const RunningApplication &app)
{
    RunningApp row;
    row.processID = app.processIdentifier();
    const QString path = app.bundlePath();
    // The path is normalised so that different spellings give one identity: "/opt/x/../app/"
    // becomes "/opt/app".
    row.favoriteID =
        FavoriteAppsStore::identity(nonEmpty(app.bundleIdentifier()),
                                    path.isEmpty() ? std::nullopt : std::optional<QString>(QDir::cleanPath(path)));
    // Filled only when the identifier really differs; adoptFormerFavorites() receives it with the
    // rows.
    const QString former = app.formerBundleIdentifier();
    if (!former.isEmpty() && former != app.bundleIdentifier())
        row.formerFavoriteID = FavoriteAppsStore::identity(former, std::nullopt);
    row.name = app.localizedName();
    if (row.name.isEmpty())
        row.name = L10n::tr("App");
    row.icon = app.icon();
    if (row.icon.isNull())
        row.icon = emptyIcon();
    // Without the permission the application is still listed, with no windows and no issue.
    if (m_permissions->accessibility()) {
        AccessibilityService::WindowList listing = m_windows->accessibility.windows(app);
        row.windows = std::move(listing.windows);
        row.issue = std::move(listing.issue);
    }
    return row;
}

// Swaps the finished rows in. The calls that notify observers may lead to the model being deleted
// or to another listing, hence the checks of self and stop between the steps.
void LauncherModel::finishListing(std::vector<RunningApp> rows, const std::stop_token &stop)
{
    QPointer<LauncherModel> self(this);
    // A listing that ends inside the grid leaves the grid as entered: its windows as read then,
    // with their previews (the preview task writes into those very records).
    if (const RunningApp *entered = selectedApp()) {
        for (RunningApp &row : rows) {
            if (row.processID == entered->processID) {
                row.windows = entered->windows;
                row.issue = entered->issue;
            }
        }
    }
    // In the list the highlight stays on the application the user sees highlighted; when that is
    // gone it goes to the first row, as for a changed query. Nothing highlighted (an empty list):
    // left alone. The grid keeps its cards, and so its highlight.
    const std::optional<std::int32_t> highlightedApp = highlightedProcess();
    // Stars filed under an identity an application had before follow it before the list shows.
    m_settings->adoptFormerFavorites(rows);
    if (!self)
        return;
    setApps(std::move(rows));
    if (!self)
        return;
    // The highlight was noted as a process before the swap, because row numbers shift: if a new
    // application sorts in above row 2, the highlight moves to row 3. filteredIndex() returns 0
    // when the application is gone.
    if (highlightedApp)
        setSelection(filteredIndex(*highlightedApp));
    // An observer of the new list may have started another listing.
    if (self && !stop.stop_requested())
        setLoading(false);
}

// The application list

void LauncherModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Stored before any signal, so observers that read a filtered list already get the new
    // matches. One query filters both levels, so both lists are announced.
    m_query = query;
    setSelection(0);
    emit queryChanged();
    emit filteredAppsChanged();
    emit filteredWindowsChanged();
}

void LauncherModel::setSelection(int selection)
{
    // There is no upper limit here, since the rows can shrink at any time. Code that uses
    // m_selection as an index compares it with the row count first.
    selection = std::max(selection, 0);
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}

// Returns positions in m_apps, favorites first and each group in list order: with only the third
// of four applications starred, the result is 2, 0, 1, 3. The positions are stale once m_apps is
// replaced.
std::vector<std::size_t> LauncherModel::filteredAppIndices() const
{
    // Query and names go through the same searchKey(), so that like is compared with like.
    const QString key = m_query.isEmpty() ? QString() : LocalizedText::searchKey(m_query);
    const QSet<QString> &favorites = m_settings->favoriteAppIDs();
    std::vector<std::size_t> first, rest;
    for (std::size_t i = 0; i < m_apps.size(); ++i) {
        const RunningApp &app = m_apps[i];
        if (!m_query.isEmpty() && !LocalizedText::searchKey(app.name).contains(key))
            continue;
        if (app.favoriteID && favorites.contains(*app.favoriteID))
            first.push_back(i);
        else
            rest.push_back(i);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

std::vector<RunningApp> LauncherModel::filteredApps() const
{
    std::vector<RunningApp> rows;
    for (std::size_t i : filteredAppIndices())
        rows.push_back(m_apps[i]);
    return rows;
}

// Gives 0, the first row, when the process is not listed or the query hides it.
int LauncherModel::filteredIndex(std::int32_t processID) const
{
    const std::vector<std::size_t> rows = filteredAppIndices();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (m_apps[rows[row]].processID == processID)
            return int(row);
    }
    return 0;
}

std::optional<std::int32_t> LauncherModel::highlightedProcess() const
{
    // In the grid m_selection counts window cards, so it must not be read as an application row.
    if (m_selectedAppID)
        return std::nullopt;
    const std::vector<std::size_t> rows = filteredAppIndices();
    if (std::size_t(m_selection) >= rows.size())
        return std::nullopt;
    return m_apps[rows[std::size_t(m_selection)]].processID;
}

// Returns -1 when the process is not listed. The index holds only until m_apps is replaced, so
// look it up again after a signal or a suspension.
int LauncherModel::appIndex(std::int32_t processID) const
{
    for (std::size_t i = 0; i < m_apps.size(); ++i) {
        if (m_apps[i].processID == processID)
            return int(i);
    }
    return -1;
}

// Points into m_apps, so the pointer must not be kept across a change of the list. Null also when
// the entered application is no longer listed.
const RunningApp *LauncherModel::selectedApp() const
{
    if (!m_selectedAppID)
        return nullptr;
    const int i = appIndex(*m_selectedAppID);
    return i < 0 ? nullptr : &m_apps[std::size_t(i)];
}

void LauncherModel::step(int delta)
{
    const long long count =
        m_selectedAppID ? (long long)filteredWindowIndices().size() : (long long)filteredAppIndices().size();
    if (count == 0)
        return;
    // The remainder keeps the sign of the sum: from row 0 of 4, a delta of -1 gives -1, and adding
    // 4 gives row 3. The wide type keeps the sum from overflowing.
    long long next = ((long long)m_selection + delta) % count;
    if (next < 0)
        next += count;
    setSelection(int(next));
}

void LauncherModel::activateSelection()
{
    if (m_isMoving || m_isLoading)
        return;
    if (!m_selectedAppID) {
        const std::vector<std::size_t> rows = filteredAppIndices();
        if (m_selection < (long long)rows.size()) {
            // A copy, because selectApp() changes m_apps and emits signals while it runs.
            const RunningApp app = m_apps[rows[std::size_t(m_selection)]];
            selectApp(app);
        }
        return;
    }
    const std::vector<WindowRecord> windows = filteredWindows();
    if (m_selection < (long long)windows.size())
        move(windows[std::size_t(m_selection)]);
}

void LauncherModel::toggleFavorite(const RunningApp &app)
{
    // Noted first, since `app` may refer to a row that an observer of the settings replaces.
    const std::int32_t processID = app.processID;
    m_settings->toggleFavorite(app);
    // Starring moves the row, so the highlight is set to the application's new position.
    setSelection(filteredIndex(processID));
}

// Entering and leaving an application

void LauncherModel::selectApp(const RunningApp &app)
{
    if (m_isMoving)
        return;
    const std::int32_t processID = app.processID;
    // Must stop before the records are cleared and replaced below, or an old preview could still
    // be written into them.
    m_previewTask.cancel();
    refreshPermissions();
    // Without the permission the model stays in the list and asks for it.
    if (!m_permissions->accessibility()) {
        emit permissionsRequested();
        return;
    }
    const RunningApplicationPtr running = m_platform.workspace.application(processID);
    // The process may have ended, or dropped out of the list, since the row was shown.
    if (!running || running->isTerminated() || appIndex(processID) < 0) {
        setError(quitText());
        return;
    }
    clearPreviews();
    AccessibilityService::WindowList listing = m_windows->accessibility.windows(*running);
    // The list may have changed under the observers of clearPreviews().
    const int j = appIndex(processID);
    if (j < 0) {
        setError(quitText());
        return;
    }
    RunningApp &row = m_apps[std::size_t(j)];
    row.windows = std::move(listing.windows);
    // Copied, not moved, because setError() below still reads listing.issue.
    row.issue = listing.issue;
    appsDidChange();

    // Reopening is offered only if something listens for it; otherwise the grid opens as usual.
    // With a listener the model stays in the list.
    if (listing.canReopen && isSignalConnected(QMetaMethod::fromSignal(&LauncherModel::reopenRequested))) {
        const int now = appIndex(processID);
        if (now < 0)
            return;
        // The receiver gets a copy and not a row of m_apps, which may change while the signal is
        // handled.
        const RunningApp entered = m_apps[std::size_t(now)];
        emit reopenRequested(entered);
        return;
    }

    // Saved before setQuery() clears it; back() puts it back.
    m_appQueryBeforeSelection = m_query;
    // Comes before the query is cleared. Otherwise the application list would be announced
    // unfiltered while it still shows.
    setSelectedAppID(processID);
    setQuery(QString());
    setError(listing.issue);
    // setQuery() returns early when nothing was typed, and the highlight would keep the
    // application's row: entering from row 3 would highlight the fourth window.
    setSelection(0);
    startPreviews(processID);
}

void LauncherModel::back()
{
    if (m_isMoving || !m_selectedAppID)
        return;
    // Kept because setSelectedAppID() clears the member, and the highlight has to return to this
    // application.
    const std::int32_t processID = *m_selectedAppID;
    m_previewTask.cancel();
    clearPreviews();
    setSelectedAppID(std::nullopt);
    // Restored before filteredIndex(), whose result depends on the query.
    setQuery(m_appQueryBeforeSelection);
    setSelection(filteredIndex(processID));
    setError(std::nullopt);
}

void LauncherModel::clearPreviews()
{
    const QString preparing = L10n::tr("Preparing preview…");
    bool changed = false;
    for (RunningApp &app : m_apps) {
        for (WindowRecord &window : app.windows) {
            window.thumbnail.reset();
            // This text stays on a card until loadPreviews() writes a result or another message.
            window.previewMessage = preparing;
            changed = true;
        }
    }
    if (changed)
        appsDidChange();
}

// The window grid

std::vector<std::size_t> LauncherModel::filteredWindowIndices() const
{
    std::vector<std::size_t> cards;
    const RunningApp *app = selectedApp();
    if (!app)
        return cards;
    const QString key = m_query.isEmpty() ? QString() : LocalizedText::searchKey(m_query);
    for (std::size_t i = 0; i < app->windows.size(); ++i) {
        if (m_query.isEmpty() || LocalizedText::searchKey(app->windows[i].title).contains(key))
            cards.push_back(i);
    }
    return cards;
}

std::vector<WindowRecord> LauncherModel::filteredWindows() const
{
    std::vector<WindowRecord> cards;
    // May be null, but then there are no indices either and the loop never dereferences it.
    const RunningApp *app = selectedApp();
    for (std::size_t i : filteredWindowIndices())
        cards.push_back(app->windows[i]);
    return cards;
}

void LauncherModel::navigateWindows(WindowGridNavigation::Direction direction)
{
    if (m_isMoving || !m_selectedAppID)
        return;
    const int count = int(filteredWindowIndices().size());
    // m_windowColumns has to match the grid on screen, or up and down would land in the wrong
    // column.
    setSelection(WindowGridNavigation::selection(m_selection, count, m_windowColumns, direction));
}

void LauncherModel::startPreviews(std::int32_t processID)
{
    // Every caller has cancelled the previous preview task already. The grid holds its windows
    // ready for capture until it closes.
    PreviewService previews(m_platform);
    // Has to follow setSelectedAppID(), which drops the hold of the previous grid.
    m_captureHold = previews.holdCaptures();
    std::stop_source stop;
    m_previewTask =
        spawn(loadPreviews(this, PreviewService(m_platform), &m_platform.executor, processID, stop.get_token()), stop);
}

Task<void> LauncherModel::loadPreviews(QPointer<LauncherModel> model, PreviewService previews, Executor *executor,
                                       std::int32_t processID, std::stop_token stop)
{
    co_await sleepFor(*executor, 0, stop);
    if (!model || model->appIndex(processID) < 0)
        co_return;

    // The grid stays usable without this permission; the cards just carry the explanation.
    if (!model->m_permissions->screenCapture()) {
        model->setPreviewMessages(processID, PreviewService::permissionMessage());
        co_return;
    }

    std::vector<CapturableWindow> capturable;
    std::exception_ptr listingFailure;
    try {
        capturable = co_await previews.shareableWindows();
    } catch (...) {
        listingFailure = std::current_exception();
    }
    // A cancelled run ends silently: the grid has closed or a move has begun, and its messages
    // should stay as they are.
    if (isCancellation(listingFailure) || stop.stop_requested() || !model)
        co_return;
    if (listingFailure) {
        // The error is shown only if the application is still listed.
        if (model->setPreviewMessages(processID, PreviewService::listingFailedMessage()))
            model->setError(PreviewService::listingFailedError());
        co_return;
    }

    // The application's row is looked up by its process each time: a listing that ends meanwhile
    // may have moved it.
    if (model->appIndex(processID) < 0)
        co_return;
    // The application's windows may belong to several of its processes.
    std::vector<std::int32_t> owners{processID};
    // Adds each further owner once: for process 40 with windows of 40, 41 and 41 the list becomes
    // 40, 41.
    for (const WindowRecord &window : model->m_apps[std::size_t(model->appIndex(processID))].windows)
        if (std::find(owners.begin(), owners.end(), window.processID) == owners.end())
            owners.push_back(window.processID);
    co_await previews.prepareCaptures(std::move(owners), capturable);
    if (!model || stop.stop_requested() || model->appIndex(processID) < 0)
        co_return;
    const std::size_t count = model->m_apps[std::size_t(model->appIndex(processID))].windows.size();
    for (std::size_t j = 0; j < count; ++j) {
        checkCancellation(stop);
        const int i = model ? model->appIndex(processID) : -1;
        // The count was taken before the loop, so each pass checks that the application and the
        // position still exist.
        if (i < 0 || j >= model->m_apps[std::size_t(i)].windows.size())
            co_return;
        // Copies, because m_apps may be replaced while cardPreview() is suspended and references
        // into it would dangle.
        const std::vector<WindowRecord> among = model->m_apps[std::size_t(i)].windows;
        const WindowRecord window = among[j];

        std::optional<PreviewService::CardPreview> card;
        std::exception_ptr failure;
        try {
            card = co_await previews.cardPreview(window, among, capturable, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure) || stop.stop_requested() || !model)
            co_return;
        // The order matters: after an exception `card` is empty and must not be dereferenced.
        const bool captureFailed = failure || card->captureFailed;
        // Written by record id and not by position, which may have changed during the capture.
        const bool written = model->updateWindow(processID, window.id, [&](WindowRecord &w) {
            if (captureFailed) {
                w.previewMessage = PreviewService::captureFailedMessage();
                return;
            }
            w.thumbnail = std::move(card->thumbnail);
            w.previewMessage = std::move(card->message);
        });
        // The record is gone, so the remaining captures would be for a window list that no longer
        // applies.
        if (!written)
            co_return;
    }
}

// Returns whether the application is still listed, which is true even when it has no windows.
bool LauncherModel::setPreviewMessages(std::int32_t processID, const QString &message)
{
    const int i = appIndex(processID);
    if (i < 0)
        return false;
    std::vector<WindowRecord> &windows = m_apps[std::size_t(i)].windows;
    for (WindowRecord &window : windows)
        window.previewMessage = message;
    if (!windows.empty())
        appsDidChange();
    return true;
}

bool LauncherModel::updateWindow(std::int32_t processID, const QUuid &record,
                                 const std::function<void(WindowRecord &)> &change)
{
    const int i = appIndex(processID);
    if (i < 0)
        return false;
    for (WindowRecord &window : m_apps[std::size_t(i)].windows) {
        if (window.id == record) {
            change(window);
            // Returns right after the signal without going on with the loop, since an observer may
            // have replaced the vector being walked.
            appsDidChange();
            return true;
        }
    }
    return false;
}

// Moves and returns

void LauncherModel::move(const WindowRecord &window)
{
    if (m_isMoving || m_windows->returns.isRestoring())
        return;
    // Set before anything else is announced, so an observer cannot start a second move.
    setMoving(true);
    setError(std::nullopt);
    setReturnMessage(std::nullopt);
    // Only the previews stop. The capture hold stays, as the grid is still open, and a running
    // listing carries on.
    m_previewTask.cancel();
    m_moveTask = spawn(performMove(this, &m_windows->move, &m_platform.executor, window, m_screenID));
}

// Takes the window by value and the service by pointer, so the move itself does not depend on the
// model or its rows once it has started.
Task<void> LauncherModel::performMove(QPointer<LauncherModel> model, WindowMove *windowMove, Executor *executor,
                                      WindowRecord window, std::uint32_t displayID)
{
    // Never cancelled: once asked for, the move runs to its end.
    co_await sleepFor(*executor, 0, {});
    if (!model)
        co_return;
    std::optional<AccessibilityService::MoveResult> result;
    std::exception_ptr failure;
    try {
        result = co_await windowMove->move(std::move(window), displayID, {});
    } catch (...) {
        failure = std::current_exception();
    }
    // If the model was deleted meanwhile, the outcome is dropped.
    if (model)
        model->finishMove(result, failure);
}

void LauncherModel::finishMove(const std::optional<AccessibilityService::MoveResult> &result,
                               std::exception_ptr failure)
{
    if (failure) {
        // A cancellation is no failure the user should read about.
        if (!isCancellation(failure))
            setError(failureMessage(failure));
        setMoving(false);
        return;
    }
    // `result` is read only here, after a failure is ruled out, because it is empty in that case.
    // A warning keeps the launcher open with its text, and moveSucceeded() is not emitted.
    if (result->warning) {
        setError(*result->warning);
        setMoving(false);
        return;
    }
    // A receiver of moveSucceeded() may delete the model. m_isMoving is still set during the
    // signal, so no other move can start from it.
    QPointer<LauncherModel> self(this);
    emit moveSucceeded();
    if (self)
        setMoving(false);
}

void LauncherModel::requestPermissions()
{
    emit permissionsRequested();
}

void LauncherModel::returnWindows()
{
    if (m_isMoving || m_windows->returns.isRestoring())
        return;
    m_windows->returns.prune();
    // Counted after prune(), so a run is not started for entries that it has just dropped.
    if (m_windows->returns.count() < 1)
        return;
    setMoving(true);
    setError(std::nullopt);
    setReturnMessage(std::nullopt);
    cancelListingAndPreviews();
    // Needed because a cancelled listing skips its own setLoading(false).
    setLoading(false);
    m_moveTask = spawn(performReturn(this, &m_windows->returns, &m_platform.executor));
}

Task<void> LauncherModel::performReturn(QPointer<LauncherModel> model, QPointer<WindowReturnService> returns,
                                        Executor *executor)
{
    co_await sleepFor(*executor, 0, {});
    // The service is watched by QPointer as well, since either object may go before this turn.
    if (!model || !returns)
        co_return;
    // Stays empty if the run throws; finishReturn() still runs and ends the busy state.
    std::optional<QString> summary;
    try {
        summary = co_await returns->restoreAll();
    } catch (...) {
        // The run never fails; should it all the same, the list must not stay busy.
    }
    if (model)
        model->finishReturn(summary);
}

void LauncherModel::finishReturn(const std::optional<QString> &summary)
{
    QPointer<LauncherModel> self(this);
    // Must come before refresh(), which does nothing while m_isMoving is set.
    setMoving(false);
    if (!self)
        return;
    refresh();
    if (!self)
        return;
    // Set after refresh(), which clears the message.
    setReturnMessage(summary);
    emit returnCompleted();
}

// Published state

void LauncherModel::setApps(std::vector<RunningApp> apps)
{
    // Only empty to empty is skipped. Other lists are announced without a comparison, even when
    // the rows are the same.
    if (apps.empty() && m_apps.empty())
        return;
    m_apps = std::move(apps);
    appsDidChange();
}

// Both filtered lists are derived from m_apps, so they are announced with it. Observers may change
// m_apps, so references into it must not be used after this call.
void LauncherModel::appsDidChange()
{
    emit appsChanged();
    emit filteredAppsChanged();
    emit filteredWindowsChanged();
}

void LauncherModel::setSelectedAppID(std::optional<std::int32_t> id)
{
    if (id == m_selectedAppID)
        return;
    // The id is stored and the old hold dropped before the signals, so observers find the new
    // level in place.
    m_selectedAppID = id;
    // The grid that showed the previous application closed.
    m_captureHold.reset();
    emit selectedAppIDChanged();
    emit filteredWindowsChanged();
}

void LauncherModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void LauncherModel::setMoving(bool moving)
{
    if (moving == m_isMoving)
        return;
    m_isMoving = moving;
    emit isMovingChanged();
}

void LauncherModel::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    // Stored before the signal, so a receiver that reads error() gets the new text.
    m_error = std::move(error);
    emit errorChanged();
}

void LauncherModel::setReturnMessage(std::optional<QString> message)
{
    if (message == m_returnMessage)
        return;
    m_returnMessage = std::move(message);
    emit returnMessageChanged();
}

} // namespace vantrel
