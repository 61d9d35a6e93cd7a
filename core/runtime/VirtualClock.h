// A deterministic executor on virtual time: nothing sleeps, time jumps to the next timer.
#pragma once

#include "core/runtime/Executor.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <utility>

namespace vantrel {

class VirtualClock final : public Executor {
public:
    explicit VirtualClock(double start = 1000.0) : m_now(start) {}

    void post(std::function<void()> fn) override;
    TimerId scheduleAfter(double seconds, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    double now() const override { return m_now; }

    // Runs posted work and timers that are due now, until none is left.
    void runUntilIdle();
    // Moves time forward by the given seconds, running everything that falls due on the way.
    void advanceBy(double seconds);
    // Runs work, jumping to each next timer, until done() is true or nothing is scheduled.
    // Returns done().
    bool runUntil(const std::function<bool()> &done, double maxSeconds = 3600.0);

    bool hasPendingWork() const { return !m_posted.empty() || !m_timers.empty(); }
    std::size_t pendingTimerCount() const { return m_timers.size(); }
    // How many timers have fired so far (a measure of wake-ups).
    std::size_t firedTimerCount() const { return m_fired; }

private:
    bool runOneDue();

    struct Key {
        double due;
        TimerId id;
        friend bool operator<(const Key &a, const Key &b) { return a.due < b.due || (a.due == b.due && a.id < b.id); }
    };

    double m_now;
    TimerId m_nextId = 1;
    std::deque<std::function<void()>> m_posted;
    std::map<Key, std::function<void()>> m_timers;
    std::map<TimerId, double> m_dueById;
    std::size_t m_fired = 0;
};

} // namespace vantrel
