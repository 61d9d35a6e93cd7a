// Simulated displays: added, removed and changed by tests, announced like the system does.
#pragma once

#include "core/runtime/Executor.h"
#include "platform/Displays.h"
#include "platform/ObserverList.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::sim {

// Frames are screen coordinates (origin bottom-left of the first display, y up), as Screen has them.
struct SimDisplay {
    std::uint32_t id = 0;
    QString name;
    Rect frame;
    Rect visibleFrame;
    std::optional<QUuid> uuid;
    bool active = true;
};

class SimDisplays final : public Displays {
public:
    explicit SimDisplays(Executor &executor) : m_executor(executor) {}

    // Scripting. Every change posts one change notice.
    void add(SimDisplay display);
    void remove(std::uint32_t id);
    void setFrame(std::uint32_t id, Rect frame, Rect visibleFrame);
    void setActive(std::uint32_t id, bool active);
    void setUUID(std::uint32_t id, std::optional<QUuid> uuid);
    // Puts the display first in the list: it becomes the primary display.
    void makePrimary(std::uint32_t id);

    const SimDisplay *find(std::uint32_t id) const;
    // The top edge (max y) of the primary display; none without displays.
    std::optional<double> primaryTop() const;
    // A display's frame and work area in accessibility coordinates (top-left origin, y down).
    std::optional<Rect> accessibilityFrame(std::uint32_t id) const;
    std::optional<Rect> accessibilityVisibleFrame(std::uint32_t id) const;
    int changeSubscribers() const { return int(m_changes.size()); }

    std::vector<Screen> screens() override;
    std::optional<QUuid> displayUUID(std::uint32_t displayID) override;
    bool isActive(std::uint32_t displayID) override;
    Subscription subscribeChanges(std::function<void()> onChange) override;

private:
    SimDisplay *findMutable(std::uint32_t id);
    std::optional<Rect> toAccessibility(const Rect &screenRect) const;

    Executor &m_executor;
    std::vector<SimDisplay> m_displays;
    ObserverList<> m_changes; // posted, like the system's notices
};

} // namespace vantrel::sim
