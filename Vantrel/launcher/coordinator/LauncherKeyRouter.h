// Routes the key presses of a shown launcher to the display chooser, the expanded list or closing.
#pragma once

#include <QObject>

#include <memory>

namespace vantrel {

class LauncherCoordinator;
struct LauncherKey;

// Between start() and stop() every key press of this program's windows comes here first, through
// the launcher's key table: the chooser's keys while it is open, the list's while its panel holds
// the keyboard. Main thread only; a press may end the routing (Esc closes the launcher).
class LauncherKeyRouter final : public QObject {
    Q_OBJECT

public:
    // Reads the launcher's state through the coordinator, which outlives the router.
    explicit LauncherKeyRouter(LauncherCoordinator &coordinator, QObject *parent = nullptr);
    ~LauncherKeyRouter() override;

    // Starts routing afresh; a routing already on stops first.
    void start();
    // Stops at once, also from inside a press's own routing.
    void stop();
    bool isRouting() const { return bool(m_monitor); }

    // Performs what the press means in the launcher's current state; true consumes it.
    bool route(const LauncherKey &key);

private:
    LauncherCoordinator &m_coordinator;
    std::shared_ptr<void> m_monitor;
};

} // namespace vantrel
