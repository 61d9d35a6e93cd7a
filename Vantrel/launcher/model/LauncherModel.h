// The state behind one display's launcher list: applications, query, highlight, favorites, window grid, moves, returns.
#pragma once

#include "core/Subscription.h"
#include "core/WindowGridNavigation.h"
#include "core/runtime/Spawn.h"
#include "core/runtime/Task.h"
#include "platform/Displays.h"
#include "platform/Platform.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/PreviewService.h"
#include "Vantrel/services/RunningApp.h"
#include "Vantrel/services/WindowRecord.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vantrel {

class AppSettings;
class PermissionService;
struct WindowServices;
class WindowMove;
class WindowReturnService;

// One model per expanded list; its owner connects to its signals, calls refresh() once the list is shown and
// drops it when the list goes. Two modes: the application list (no selectedAppID; rows are
// filteredApps) and the window grid of the entered application (cards are filteredWindows).
// Main thread only. Its tasks hold it weakly: one whose model is gone ends at its next step without
// effect. A move or return, once started, is never cancelled and runs to its end. Names and titles
// are other programs' data and pass through untouched.
class LauncherModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(std::vector<vantrel::RunningApp> apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(std::optional<std::int32_t> selectedAppID READ selectedAppID NOTIFY selectedAppIDChanged)
    Q_PROPERTY(int selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isMoving READ isMoving NOTIFY isMovingChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(std::optional<QString> returnMessage READ returnMessage NOTIFY returnMessageChanged)
    Q_PROPERTY(std::vector<vantrel::RunningApp> filteredApps READ filteredApps NOTIFY filteredAppsChanged)
    Q_PROPERTY(std::vector<vantrel::WindowRecord> filteredWindows READ filteredWindows NOTIFY filteredWindowsChanged)
    Q_PROPERTY(int returnCount READ returnCount NOTIFY returnsChanged)
    Q_PROPERTY(QString returnProgress READ returnProgress NOTIFY returnsChanged)

public:
    // The platform, the permission flags, the settings and the window services (which list, move
    // and return the windows) outlive the model and every move or return it started. Starts
    // nothing: the list stays empty until refresh().
    LauncherModel(Platform platform, const Screen &screen, PermissionService &permissions, AppSettings &settings,
                  WindowServices &windows, QObject *parent = nullptr);
    // Stops the listing and the previews; a running move or return goes on to its end.
    ~LauncherModel() override;

    const QString &query() const { return m_query; }
    // The search text. Any other text than the current one moves the highlight to the first row.
    void setQuery(const QString &query);
    // The listed applications in list order; published whole once per listing.
    const std::vector<RunningApp> &apps() const { return m_apps; }
    // None in the application list; the entered application's process in the window grid.
    std::optional<std::int32_t> selectedAppID() const { return m_selectedAppID; }
    // The highlighted row or card; never negative, and may lie past the end until the next step.
    int selection() const { return m_selection; }
    // A negative index counts as 0.
    void setSelection(int selection);
    bool isLoading() const { return m_isLoading; }
    // A move or return started by this model is running.
    bool isMoving() const { return m_isMoving; }
    const std::optional<QString> &error() const { return m_error; }
    // What the list says, and the program writes once to standard error, without a window manager.
    static QString noWindowManagerText();
    // The summary sentences of the last return run.
    const std::optional<QString> &returnMessage() const { return m_returnMessage; }
    int returnCount() const;
    QString returnProgress() const;
    WindowReturnService &returns() const;

    // The grid's column count as its view lays it out; 1 until the view reports one. Used only for
    // the arrow keys.
    int windowColumns() const { return m_windowColumns; }
    void setWindowColumns(int columns) { m_windowColumns = columns; }

    std::uint32_t screenID() const { return m_screenID; }
    const QString &screenName() const { return m_screenName; }

    // The entered application, looked up in apps; null in the application list or when it is gone.
    const RunningApp *selectedApp() const;
    // Apps whose name contains the query, favorites first, each group in list order.
    std::vector<RunningApp> filteredApps() const;
    // The entered application's windows whose title contains the query, in its order.
    std::vector<WindowRecord> filteredWindows() const;

    // The view's permission buttons: tells the owner to open the Permissions and help window.
    void requestPermissions();

    // Starts a new listing of the running regular applications; nothing while moving or returning.
    void refresh();
    // The up and down arrows, in either mode: wraps around; works while moving.
    void step(int delta);
    // The Return key: enters the highlighted application or moves the highlighted window.
    void activateSelection();
    // Adds or removes the application from the favorites; the highlight follows it.
    void toggleFavorite(const RunningApp &app);
    // Enters an application: reads its windows afresh and opens its grid with previews, asks the
    // owner to reopen it when it has no window, or reports that it quit.
    void selectApp(const RunningApp &app);
    // Leaves the grid for the list with the query typed before entering.
    void back();
    // The arrow keys in the grid: no wrap-around.
    void navigateWindows(WindowGridNavigation::Direction direction);
    // Moves the window onto this model's display.
    void move(const WindowRecord &window);
    // Returns every remembered window to its original display, then lists afresh.
    void returnWindows();
    // What the owner does when it drops the model: the listing and the previews stop; a move or
    // a return does not.
    void cancelListingAndPreviews();

signals:
    void queryChanged();
    void appsChanged();
    void selectedAppIDChanged();
    void selectionChanged();
    void isLoadingChanged();
    void isMovingChanged();
    void errorChanged();
    void returnMessageChanged();
    void filteredAppsChanged();
    void filteredWindowsChanged();
    // The return service's count, restoring state or progress changed.
    void returnsChanged();

    // A receiver may drop the model (through deleteLater); the model touches nothing of itself
    // after one of these returns.
    // A window moved without a warning (emitted while isMoving is still true).
    void moveSucceeded();
    // A return run finished; the fresh listing has started and returnMessage holds the summary.
    void returnCompleted();
    // The entered application has no window and can be asked for one. Only while something
    // listens: otherwise its empty window grid opens.
    void reopenRequested(const vantrel::RunningApp &app);
    // The accessibility permission is missing.
    void permissionsRequested();

private:
    // Lists on the next turn and publishes once, replacing a listing still running.
    void startListing();
    void applicationsChanged();
    static Task<void> listApplications(QPointer<LauncherModel> model, Executor *executor, std::stop_token stop);
    static Task<void> loadPreviews(QPointer<LauncherModel> model, PreviewService previews, Executor *executor,
                                   std::int32_t processID, std::stop_token stop);
    static Task<void> performMove(QPointer<LauncherModel> model, WindowMove *windowMove, Executor *executor,
                                  WindowRecord window, std::uint32_t displayID);
    static Task<void> performReturn(QPointer<LauncherModel> model, QPointer<WindowReturnService> returns,
                                    Executor *executor);

    // One row for a running application, its windows read when the permission allows.
    RunningApp makeRow(const RunningApplication &app);
    void finishListing(std::vector<RunningApp> rows, const std::stop_token &stop);
    void startPreviews(std::int32_t processID);
    void finishMove(const std::optional<AccessibilityService::MoveResult> &result, std::exception_ptr failure);
    // A return run without a summary (it failed unexpectedly) still ends the busy state and lists afresh.
    void finishReturn(const std::optional<QString> &summary);
    // Rows of apps that filteredApps shows, in its order; cards of the entered application likewise.
    std::vector<std::size_t> filteredAppIndices() const;
    std::vector<std::size_t> filteredWindowIndices() const;
    // The index of the first row of filteredApps for the process, or 0 when it is not there.
    int filteredIndex(std::int32_t processID) const;
    // The process of the highlighted row of the application list; none in the grid or when no row
    // is highlighted.
    std::optional<std::int32_t> highlightedProcess() const;
    // The row of apps for the process, or -1.
    int appIndex(std::int32_t processID) const;
    // Reads both permission flags again.
    void refreshPermissions();
    void clearPreviews();
    // The preview task's writes: each finds the process's row and the window's record, and answers
    // false (writing nothing) when either is gone.
    bool setPreviewMessages(std::int32_t processID, const QString &message);
    bool updateWindow(std::int32_t processID, const QUuid &record, const std::function<void(WindowRecord &)> &change);

    void setApps(std::vector<RunningApp> apps);
    void appsDidChange();
    void setSelectedAppID(std::optional<std::int32_t> id);
    void setLoading(bool loading);
    void setMoving(bool moving);
    void setError(std::optional<QString> error);
    void setReturnMessage(std::optional<QString> message);

    Platform m_platform;
    PermissionService *m_permissions;
    AppSettings *m_settings;
    WindowServices *m_windows;

    QString m_query;
    std::vector<RunningApp> m_apps;
    std::optional<std::int32_t> m_selectedAppID;
    int m_selection = 0;
    int m_windowColumns = 1;
    bool m_isLoading = false;
    bool m_isMoving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_returnMessage;
    std::uint32_t m_screenID;
    QString m_screenName;
    QString m_appQueryBeforeSelection;

    Subscription m_applicationsChange;
    JobHandle m_loadTask;
    JobHandle m_previewTask;
    std::shared_ptr<void> m_captureHold; // while the window grid is open
    JobHandle m_moveTask;
};

} // namespace vantrel
