// What the program is busy with (idle, moving, returning, updating), read in one place.
#pragma once

#include <QObject>

#include <functional>

namespace vantrel {

// The readings come from the launcher and the updater, which the owner knows; refresh() reads them
// again and tells `changed` when anything differs. Main thread only.
class AppActivity final : public QObject {
    Q_OBJECT

public:
    enum class State { idle, moving, returning, updating };
    // What a command must not run during; each command has one, whichever way it is asked for.
    enum class Rule { always, noMove, noUpdate, idle };

    struct Readings {
        // A window is being moved or returned.
        bool moving = false;
        // The window being moved is one returned to where it came from.
        bool returning = false;
        // The updater is presenting or installing an update.
        bool updating = false;
        // A release feed is configured, and a check could start now.
        bool updatesConfigured = false;
        bool canCheckForUpdates = false;

        bool operator==(const Readings &) const = default;
    };

    // `read` is called at construction and by every refresh(); what it reads outlives the object.
    explicit AppActivity(std::function<Readings()> read, QObject *parent = nullptr);

    void refresh();

    // A move outranks an update: while both run, only what a move allows is allowed.
    State state() const;
    bool isMoving() const { return m_readings.moving; }
    bool isUpdating() const { return m_readings.updating; }
    bool updatesConfigured() const { return m_readings.updatesConfigured; }
    bool canCheckForUpdates() const { return m_readings.canCheckForUpdates; }
    // Whether `rule` holds in the last readings; allowsNow() reads them again first.
    bool allows(Rule rule) const;
    bool allowsNow(Rule rule);

signals:
    void changed();

private:
    const std::function<Readings()> m_read;
    Readings m_readings;
};

} // namespace vantrel
