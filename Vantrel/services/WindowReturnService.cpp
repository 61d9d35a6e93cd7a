// The list of windows the launcher moved, with where each was before its first move.
#include "WindowReturnService.h"

#include "L10n.h"
#include "WindowGeometry.h"

namespace vantrel {

namespace {
// A window counts as unmoved while every value stays within this many points.
constexpr double unmovedTolerance = 0.5;
} // namespace

WindowReturnService::WindowReturnService(Platform platform, QObject *parent)
    : QObject(parent), m_platform(platform), m_accessibility(platform)
{
}

void WindowReturnService::remember(const WindowRecord &window, const RunningApplicationPtr &app, const Rect &original,
                                   const QString &displayKey, const Rect &visibleFrame)
{
    if (m_isRestoring || !app || app->isTerminated())
        return;
    const std::optional<Rect> now = m_accessibility.frame(window.element);
    if (!now || WindowGeometry::approximatelyEqual(*now, original, unmovedTolerance))
        return;
    prune();
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.window.processID == window.processID && entry.window.element == window.element)
            return; // the placement from before the first move is kept
    }
    const std::optional<WindowReturnPlacement> placement =
        WindowReturnPlacement::make(displayKey, original, visibleFrame);
    if (!placement)
        return;

    const QUuid key = QUuid::createUuid();
    WindowRecord stored;
    stored.id = QUuid::createUuid();
    stored.element = window.element;
    stored.processID = window.processID;
    stored.frame = original;
    stored.previewMessage = L10n::tr("Preparing preview…");
    m_entries.insert(key, Entry{std::move(stored), app});
    m_history.remember(*placement, key);
    publishCount();
}

bool WindowReturnService::isGone(const Entry *entry)
{
    if (!entry || !entry->app || entry->app->isTerminated())
        return true;
    // Only a vanished element counts: other errors (no permission, a busy app) keep the window.
    AXValue role;
    return m_platform.accessibility.copyAttribute(entry->window.element, AX::role, role) == AXError::invalidUIElement;
}

int WindowReturnService::prune()
{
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

void WindowReturnService::remove(const QUuid &key)
{
    m_history.remove(key);
    m_entries.remove(key);
    publishCount();
}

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

void WindowReturnService::publishCount()
{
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

WindowReturnService::RestoringScope::~RestoringScope()
{
    m_service.setRestoring(false);
    m_service.setProgress(QString());
}

} // namespace vantrel
