// The list of windows the launcher moved, with where each was before its first move.
#include "Vantrel/services/WindowReturnService.h"

#include "core/WindowGeometry.h"
#include "core/WindowReturnVerification.h"
#include "core/runtime/Sleep.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/ScreenGeometry.h"
#include "Vantrel/services/VantrelError.h"

namespace vantrel {

namespace {

// A window counts as unmoved, and a work area as unchanged, while every value stays within this
// many points.
constexpr double unmovedTolerance = 0.5;

QString unavailableText()
{
    return L10n::tr("The window or original display is no longer available.");
}

// QString::number ignores the user's locale, so counts in the texts carry no digit grouping.
QString number(qsizetype value)
{
    return QString::number(value);
}

} // namespace

WindowReturnService::WindowReturnService(Platform platform, AccessibilityService &accessibility, WindowRestore &restore,
                                         QObject *parent)
    : QObject(parent), m_platform(platform), m_accessibility(accessibility), m_restore(restore)
{
}

// Meant to be called once the window may have moved: it compares the present frame with the one
// from before and records nothing if the window is still there. While a return run is on it
// records nothing either, so moves made by the run itself never enter the list.
void WindowReturnService::remember(const WindowRecord &window, const RunningApplicationPtr &app, const Rect &original,
                                   const QString &displayKey, const Rect &visibleFrame)
{
    if (m_isRestoring || !app || app->isTerminated())
        return;
    const std::optional<Rect> now = m_accessibility.frame(window.element);
    // An unreadable frame counts as not moved. A window whose x went from 100 to 100.3 and is
    // otherwise unchanged is within the tolerance and is not recorded.
    if (!now || WindowGeometry::approximatelyEqual(*now, original, unmovedTolerance))
        return;
    // Comes before the search for duplicates, so that an entry left by an application that has
    // quit cannot match this process and element and keep the new placement out.
    prune();
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.window.processID == window.processID && entry.window.element == window.element)
            return; // the placement from before the first move is kept
    }
    const std::optional<WindowReturnPlacement> placement =
        WindowReturnPlacement::make(displayKey, original, visibleFrame);
    if (!placement)
        return;

    // This key joins the two containers: m_entries holds the window and its application, m_history
    // the placement and the order. It is separate from the record's own id.
    const QUuid key = QUuid::createUuid();
    WindowRecord stored;
    stored.id = QUuid::createUuid();
    stored.element = window.element;
    stored.processID = window.processID;
    // The frame from before the move, not the one in the record passed in. Title and state flags
    // keep their defaults, since a restore uses only the element and the process.
    stored.frame = original;
    stored.previewMessage = L10n::tr("Preparing preview…");
    m_entries.insert(key, Entry{std::move(stored), app});
    m_history.remember(*placement, key);
    publishCount();
}

// A null entry counts as gone, which lets prune clear a history key that has no entry.
bool WindowReturnService::isGone(const Entry *entry)
{
    if (!entry || !entry->app || entry->app->isTerminated())
        return true;
    // Only a vanished window counts: other errors (no permission, a busy app) keep the window.
    return m_platform.windowControl.role(entry->window.element).error() == WindowControlError::windowGone;
}

int WindowReturnService::prune()
{
    // Keys are gathered first and removed afterwards, so the order is not changed while it is
    // being walked.
    QList<QUuid> dropped;
    for (const QUuid &key : m_history.order()) {
        const auto it = m_entries.constFind(key);
        if (isGone(it == m_entries.cend() ? nullptr : &*it))
            dropped.append(key);
    }
    for (const QUuid &key : std::as_const(dropped))
        remove(key);
    return int(dropped.size());
}

// Both containers lose the key before the count is published, so a slot reacting to the signal
// finds them in agreement.
void WindowReturnService::remove(const QUuid &key)
{
    m_history.remove(key);
    m_entries.remove(key);
    publishCount();
}

// Follows the history's order and leaves out a key that lacks either its entry or its placement.
std::vector<WindowReturnService::Remembered> WindowReturnService::remembered() const
{
    std::vector<Remembered> list;
    for (const QUuid &key : m_history.order()) {
        const auto entry = m_entries.constFind(key);
        const std::optional<WindowReturnPlacement> placement = m_history[key];
        if (entry != m_entries.cend() && placement)
            list.push_back({key, entry->window, entry->app, *placement});
    }
    return list;
}

// Returns the windows one after another and gives back the summary text. A second call during a
// run gets the progress text and touches nothing.
Task<QString> WindowReturnService::restoreAll()
{
    if (m_isRestoring)
        co_return L10n::tr("Returning windows…");
    // Set before the first wait, so no other run or remember can slip in while this one is
    // suspended; cleared on every way out.
    RestoringScope restoring(*this);
    const int removed = prune();
    // The loop walks a copy because a returned or closed window leaves m_history during the run.
    const QList<QUuid> snapshot = m_history.order();
    const qsizetype total = snapshot.size();
    int returned = 0, missing = 0, failed = 0;
    for (qsizetype i = 0; i < total; ++i) {
        setProgress(L10n::tr("Returning %1$@ of %2$@…", {number(i + 1), number(total)}));
        Outcome outcome = Outcome::failed;
        try {
            outcome = co_await returnWindow(snapshot[i]);
        } catch (...) {
            // An error nobody expected fails this window only; the others still go back.
        }
        if (outcome == Outcome::untrusted) {
            // Nothing can be controlled: this window and every later one count as failed.
            failed += int(total - i);
            break;
        }
        // Each comparison adds 0 or 1. Skipped and forgotten windows add to none of the three.
        returned += outcome == Outcome::returned;
        missing += outcome == Outcome::missing;
        failed += outcome == Outcome::failed;
    }
    // m_count is read after the loop, when removals have already updated it: of five windows with
    // three returned, one missing and one failed, two remain.
    QString text = summary(returned, m_count, missing, failed, removed);
    co_return text;
}

// Takes the key by value, so the coroutine keeps its own across the waits. The entry leaves the
// list when the window is returned or gone; with any other outcome it stays for a later run.
Task<WindowReturnService::Outcome> WindowReturnService::returnWindow(QUuid key)
{
    // Looked up afresh: the list may have changed while an earlier window was being returned.
    const auto found = m_entries.constFind(key);
    const std::optional<WindowReturnPlacement> placement = m_history[key];
    if (found == m_entries.cend() || !placement)
        co_return Outcome::skipped;
    Attempt attempt{*found, *placement, {}};
    // Tested before the permission, so a window whose application has quit is forgotten even when
    // nothing can be controlled.
    if (isGone(&attempt.entry)) {
        remove(key);
        co_return Outcome::forgotten;
    }
    if (!m_platform.permissions.accessibilityTrusted())
        co_return Outcome::untrusted;
    const std::vector<Screen> screens = m_platform.displays.screens();
    const std::optional<Screen> screen = originalScreen(screens, attempt.placement.displayKey);
    if (!screen || !m_platform.displays.isActive(screen->displayID))
        co_return Outcome::missing;
    // The target is worked out from the work area as it is now. The same area is kept in the
    // attempt, and validateRestore measures later changes against it.
    attempt.visible = ScreenGeometry::visibleFrame(*screen, screens);
    const std::optional<WindowReturnPlacement::Target> target = attempt.placement.target(attempt.visible);
    if (!target)
        co_return Outcome::failed;

    // The lambdas hold the attempt by reference, which is sound because it lives in this
    // coroutine's frame and the call using them is awaited here. The empty stop tokens can never
    // request a stop.
    WindowReturnVerification::ReturnOperations operations{
        [this, &attempt, frame = target->frame] {
            return m_restore.restore(attempt.entry.window, attempt.entry.app, frame,
                                     [this, &attempt] { validateRestore(attempt); }, {});
        },
        [this, &attempt] { return isOnOriginalDisplay(attempt); },
        [this] { return sleepFor(m_platform.executor, displayCheckInterval, {}); },
    };
    bool confirmed = false;
    try {
        co_await WindowReturnVerification::completeReturn(std::move(operations), {});
        confirmed = true;
    } catch (...) {
        // Not confirmed, whatever the reason: a window that closed meanwhile is forgotten below,
        // any other stays for the next run.
    }
    if (confirmed) {
        remove(key);
        co_return Outcome::returned;
    }
    if (isGone(&attempt.entry)) {
        remove(key);
        co_return Outcome::forgotten;
    }
    // A window that reached its place came back, even when its display went away or changed
    // before the check could confirm it: it is not one that remains to be returned.
    const std::optional<Rect> now = m_accessibility.frame(attempt.entry.window.element);
    if (now && WindowGeometry::approximatelyEqual(*now, target->frame, unmovedTolerance)) {
        remove(key);
        co_return Outcome::returned;
    }
    co_return Outcome::failed;
}

// The checks shared by the restore and the display check. A failed one throws, and returnWindow
// then decides from the window's state what became of it.
void WindowReturnService::validateWindowAndDisplay(const Attempt &attempt)
{
    if (!m_platform.permissions.accessibilityTrusted())
        throw VantrelError(L10n::tr("Accessibility permission is required. Open permission settings."));
    if (isGone(&attempt.entry))
        throw VantrelError(unavailableText());
    const std::optional<Screen> screen = originalScreen(m_platform.displays.screens(), attempt.placement.displayKey);
    if (!screen || !m_platform.displays.isActive(screen->displayID))
        throw VantrelError(unavailableText());
}

// Passed to the restore as its validation. The target frame fits only the work area it was
// computed from, so a height going from 900 to 820 points midway ends the attempt, while a shift
// of 0.3 passes.
void WindowReturnService::validateRestore(const Attempt &attempt)
{
    validateWindowAndDisplay(attempt);
    const std::vector<Screen> screens = m_platform.displays.screens();
    const std::optional<Screen> screen = originalScreen(screens, attempt.placement.displayKey);
    if (!screen
        || !WindowGeometry::approximatelyEqual(ScreenGeometry::visibleFrame(*screen, screens), attempt.visible,
                                               unmovedTolerance))
        throw VantrelError(unavailableText());
}

// Asks only which display holds the window, not whether its frame matches the target. False means
// it was read but sits elsewhere or on no display; a window or display that cannot be read throws.
bool WindowReturnService::isOnOriginalDisplay(const Attempt &attempt)
{
    validateWindowAndDisplay(attempt);
    const std::optional<Rect> frame = m_accessibility.frame(attempt.entry.window.element);
    const std::vector<Screen> screens = m_platform.displays.screens();
    if (!frame || screens.empty())
        throw WindowReturnVerification::Error(WindowReturnVerification::Failure::unavailable);
    const std::optional<std::size_t> index = ScreenGeometry::screenHolding(*frame, screens);
    return index && DisplayKey::preferenceKey(screens[*index], m_platform.displays) == attempt.placement.displayKey;
}

// Finds the display by its stored key, not its number. The first match wins, and an empty result
// means no listed display has the key.
std::optional<Screen> WindowReturnService::originalScreen(const std::vector<Screen> &screens, const QString &key)
{
    for (const Screen &screen : screens) {
        if (DisplayKey::preferenceKey(screen, m_platform.displays) == key)
            return screen;
    }
    return std::nullopt;
}

// The first sentence is always present, the others only for counts above zero: 3 returned, 2
// remaining, 1 missing, 1 failed and 0 removed give three sentences.
QString WindowReturnService::summary(int returned, int remaining, int missing, int failed, int removed)
{
    QStringList sentences{L10n::trn("Returned %1$@ windows to their original displays. %2$@ remaining.", returned,
                                    {number(returned), number(remaining)})};
    if (missing > 0)
        sentences.append(
            L10n::trn("Reconnect the original displays for %1$@ windows, then retry.", missing, {number(missing)}));
    if (failed > 0)
        sentences.append(L10n::trn("Could not return %1$@ windows to their original displays. Please try again.",
                                   failed, {number(failed)}));
    if (removed > 0)
        sentences.append(L10n::trn("Removed %1$@ closed windows from the list.", removed, {number(removed)}));
    return sentences.join(QLatin1Char(' '));
}

void WindowReturnService::publishCount()
{
    // The history is the source of the count. The signal goes out even when the number is
    // unchanged.
    m_count = int(m_history.count());
    emit countChanged(m_count);
}

void WindowReturnService::setRestoring(bool restoring)
{
    m_isRestoring = restoring;
    emit isRestoringChanged(restoring);
}

void WindowReturnService::setProgress(const QString &progress)
{
    m_progress = progress;
    emit progressChanged(progress);
}

WindowReturnService::RestoringScope::RestoringScope(WindowReturnService &service) : m_service(service)
{
    m_service.setRestoring(true);
}

// Also runs when an exception leaves restoreAll or its coroutine is destroyed while suspended, so
// the flag cannot stay set. The empty text clears the last progress line.
WindowReturnService::RestoringScope::~RestoringScope()
{
    m_service.setRestoring(false);
    m_service.setProgress(QString());
}

} // namespace vantrel
