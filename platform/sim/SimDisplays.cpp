// Simulated displays: added, removed and changed by tests, announced like the system does.
#include "platform/sim/SimDisplays.h"

#include <algorithm>

namespace vantrel::sim {

// Keeps the displays in an ordered list whose first entry is the primary one and so sets the
// origin of accessibility coordinates. Changes edit that list at once and post a notice through
// the executor, while queries read it directly, so a caller can see the new state before
// subscribers hear of it.
void SimDisplays::add(SimDisplay display)
{
    m_displays.push_back(std::move(display));
    m_changes.post(m_executor);
}

void SimDisplays::remove(std::uint32_t id)
{
    // The notice goes out even when no display has this id; the setters below post none in that
    // case.
    std::erase_if(m_displays, [id](const SimDisplay &d) { return d.id == id; });
    m_changes.post(m_executor);
}

void SimDisplays::setFrame(std::uint32_t id, Rect frame, Rect visibleFrame)
{
    if (SimDisplay *d = findMutable(id)) {
        d->frame = frame;
        d->visibleFrame = visibleFrame;
        m_changes.post(m_executor);
    }
}

void SimDisplays::setActive(std::uint32_t id, bool active)
{
    if (SimDisplay *d = findMutable(id)) {
        d->active = active;
        m_changes.post(m_executor);
    }
}

void SimDisplays::setUUID(std::uint32_t id, std::optional<QUuid> uuid)
{
    if (SimDisplay *d = findMutable(id)) {
        d->uuid = uuid;
        m_changes.post(m_executor);
    }
}

void SimDisplays::makePrimary(std::uint32_t id)
{
    const auto it =
        std::find_if(m_displays.begin(), m_displays.end(), [id](const SimDisplay &d) { return d.id == id; });
    if (it == m_displays.end())
        return;
    // Moves the display to the front and keeps the others in order: A, B, C with C chosen becomes
    // C, A, B. Frames stay as they are, so primaryTop() may change.
    std::rotate(m_displays.begin(), it, it + 1);
    m_changes.post(m_executor);
}

const SimDisplay *SimDisplays::find(std::uint32_t id) const
{
    for (const SimDisplay &d : m_displays) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

SimDisplay *SimDisplays::findMutable(std::uint32_t id)
{
    // The cast is valid because this runs on a non-const object. Adding, removing or reordering
    // displays makes the pointer stale.
    return const_cast<SimDisplay *>(std::as_const(*this).find(id));
}

std::optional<double> SimDisplays::primaryTop() const
{
    if (m_displays.empty())
        return std::nullopt;
    return m_displays.front().frame.maxY();
}

std::optional<Rect> SimDisplays::toAccessibility(const Rect &r) const
{
    const auto top = primaryTop();
    if (!top)
        return std::nullopt;
    // Flips y around the primary's top edge: with the top at 1080, a rectangle at y 100 and 600
    // high has maxY 700 and lands at y 380. One lying above the primary display gets a negative y.
    return Rect(r.minX(), *top - r.maxY(), r.absWidth(), r.absHeight());
}

std::optional<Rect> SimDisplays::accessibilityFrame(std::uint32_t id) const
{
    const SimDisplay *d = find(id);
    return d ? toAccessibility(d->frame) : std::nullopt;
}

std::optional<Rect> SimDisplays::accessibilityVisibleFrame(std::uint32_t id) const
{
    const SimDisplay *d = find(id);
    return d ? toAccessibility(d->visibleFrame) : std::nullopt;
}

std::vector<Screen> SimDisplays::screens()
{
    std::vector<Screen> result;
    result.reserve(m_displays.size());
    for (const SimDisplay &d : m_displays)
        result.push_back(Screen{d.id, d.name, d.frame, d.visibleFrame});
    return result;
}

std::optional<QUuid> SimDisplays::displayUUID(std::uint32_t displayID)
{
    const SimDisplay *d = find(displayID);
    // None covers both an unknown display and one without a UUID.
    return d ? d->uuid : std::nullopt;
}

bool SimDisplays::isActive(std::uint32_t displayID)
{
    const SimDisplay *d = find(displayID);
    return d && d->active;
}

Subscription SimDisplays::subscribeChanges(std::function<void()> onChange)
{
    return m_changes.subscribe(std::move(onChange));
}

} // namespace vantrel::sim
