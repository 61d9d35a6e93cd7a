// The list of windows the launcher moved, with where each was before its first move.
#pragma once

#include "core/WindowReturnHistory.h"
#include "core/WindowReturnPlacement.h"
#include "core/runtime/Task.h"
#include "platform/Displays.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowRecord.h"
#include "Vantrel/services/WindowRestore.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace vantrel {

// The application makes one and shares it with the window move, the launcher and the menus; tests
// make their own. Main thread only. Nothing is stored: the list starts empty at
// every launch. The three published values change only through this class and announce every
// change through their signals.
class WindowReturnService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY isRestoringChanged)
    Q_PROPERTY(QString progress READ progress NOTIFY progressChanged)

public:
    // One remembered window as the return run sees it.
    struct Remembered {
        QUuid key;
        WindowRecord window; // as it was before the move: original frame, no title or preview
        RunningApplicationPtr app;
        WindowReturnPlacement placement;
    };

    // Reads windows through the accessibility adapter and puts them back through the restore; both
    // outlive the service.
    WindowReturnService(Platform platform, AccessibilityService &accessibility, WindowRestore &restore,
                        QObject *parent = nullptr);

    // The number of remembered windows.
    int count() const { return m_count; }
    // True while a return run is in progress: nothing is remembered and no move starts.
    bool isRestoring() const { return m_isRestoring; }
    // The running return's progress line; empty whenever no return runs.
    const QString &progress() const { return m_progress; }

    // Remembers a moved window with its frame from before the move (`original`), the key of the
    // display that held it and that display's work area (accessibility coordinates). Does nothing
    // while restoring, for a quit application, for a window whose frame cannot be read or that
    // did not move by more than half a point, or one remembered already (its first placement wins).
    void remember(const WindowRecord &window, const RunningApplicationPtr &app, const Rect &original,
                  const QString &displayKey, const Rect &visibleFrame);
    // Drops windows whose application quit or whose element is gone; how many it dropped.
    int prune();

    // The remembered windows in the order they were first remembered.
    std::vector<Remembered> remembered() const;

    // Puts every remembered window back on its original display, one after the other, in the
    // order they were first remembered, and answers with the summary sentences for the user.
    // While it runs, isRestoring is true and progress names the window being returned; both go
    // back on every way out. Never fails: a window whose return is confirmed, or that turns out
    // closed, is forgotten; one whose display is missing or that could not be confirmed (also
    // after an unexpected error) stays remembered and is counted. A call while a run is in
    // progress answers "Returning windows…" and changes nothing.
    Task<QString> restoreAll();

    // The wait between two checks that a returned window is on its original display.
    static constexpr double displayCheckInterval = 0.08;

signals:
    void countChanged(int count);
    void isRestoringChanged(bool isRestoring);
    void progressChanged(const QString &progress);

private:
    friend struct WindowReturnServiceProbe; // tests start and end a return run's state

    struct Entry {
        WindowRecord window;
        RunningApplicationPtr app;
    };

    // Marks a return run for its lifetime; on every way out, isRestoring goes back to false and
    // then the progress line to empty.
    class RestoringScope final {
    public:
        explicit RestoringScope(WindowReturnService &service);
        ~RestoringScope();
        RestoringScope(const RestoringScope &) = delete;
        RestoringScope &operator=(const RestoringScope &) = delete;

    private:
        WindowReturnService &m_service;
    };

    // What became of one window in a return run.
    enum class Outcome { skipped, forgotten, untrusted, missing, failed, returned };

    // One window being returned, copied out so that it outlives changes to the list.
    struct Attempt {
        Entry entry;
        WindowReturnPlacement placement;
        Rect visible; // the original display's work area when the target was computed
    };

    Task<Outcome> returnWindow(QUuid key);
    // Throws VantrelError unless the permission holds, the window is still there and its original
    // display is connected and active.
    void validateWindowAndDisplay(const Attempt &attempt);
    // The same, and the original display's work area has not changed since the target was computed.
    void validateRestore(const Attempt &attempt);
    bool isOnOriginalDisplay(const Attempt &attempt);
    // The first display with the key; none when no display has it.
    std::optional<Screen> originalScreen(const std::vector<Screen> &screens, const QString &key);
    static QString summary(int returned, int remaining, int missing, int failed, int removed);

    bool isGone(const Entry *entry);
    void remove(const QUuid &key);
    void publishCount();
    void setRestoring(bool restoring);
    void setProgress(const QString &progress);

    Platform m_platform;
    AccessibilityService &m_accessibility;
    WindowRestore &m_restore;
    int m_count = 0;
    bool m_isRestoring = false;
    QString m_progress;
    QHash<QUuid, Entry> m_entries;
    WindowReturnHistory<QUuid> m_history;
};

} // namespace vantrel
