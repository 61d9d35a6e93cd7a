// A deterministic executor on virtual time: nothing sleeps, time jumps to the next timer.
#include "core/runtime/VirtualClock.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

void VirtualClock::post(std::function<void()> fn)
{
    m_posted.push_back(std::move(fn));
}

Executor::TimerId VirtualClock::scheduleAfter(double seconds, std::function<void()> fn)
{
    // A delay that is negative, infinite or not a number becomes 0, so the timer is due at the
    // current time.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const TimerId id = m_nextId++;
    const double due = m_now + seconds;
    // The id in the key breaks ties: timers due at the same moment fire in the order they were
    // scheduled.
    m_timers.emplace(Key{due, id}, std::move(fn));
    m_dueById.emplace(id, due);
    return id;
}

void VirtualClock::cancelTimer(TimerId id)
{
    // Timers are sorted by due time, so the id is first looked up here to rebuild the full key.
    const auto it = m_dueById.find(id);
    if (it == m_dueById.end())
        return;
    m_timers.erase(Key{it->second, id});
    m_dueById.erase(it);
}

bool VirtualClock::runOneDue()
{
    if (!m_posted.empty()) {
        // Taken off the queue before it runs, since `fn` may post more work. Posted work goes
        // ahead of due timers.
        auto fn = std::move(m_posted.front());
        m_posted.pop_front();
        fn();
        return true;
    }
    if (!m_timers.empty() && m_timers.begin()->first.due <= m_now) {
        // The timer leaves both maps before its callback runs, so cancelling its own id from there
        // finds nothing.
        auto node = m_timers.extract(m_timers.begin());
        m_dueById.erase(node.key().id);
        ++m_fired;
        node.mapped()();
        return true;
    }
    return false;
}

void VirtualClock::runUntilIdle()
{
    while (runOneDue()) {
    }
}

void VirtualClock::advanceBy(double seconds)
{
    const double end = m_now + std::max(0.0, seconds);
    for (;;) {
        runUntilIdle();
        if (m_timers.empty() || m_timers.begin()->first.due > end)
            break;
        // From 1000 with timers at 1003 and 1006, `advanceBy(5)` stops at 1003, fires that timer,
        // then ends at 1005.
        m_now = std::max(m_now, m_timers.begin()->first.due);
    }
    m_now = end;
    runUntilIdle();
}

bool VirtualClock::runUntil(const std::function<bool()> &done, double maxSeconds)
{
    const double limit = m_now + maxSeconds;
    for (;;) {
        // Checking `done()` before each item leaves later work queued once it turns true.
        while (!done() && runOneDue()) {
        }
        if (done())
            return true;
        if (m_timers.empty())
            return false;
        const double next = m_timers.begin()->first.due;
        // Gives up without moving the clock to `limit`, unlike `advanceBy`.
        if (next > limit)
            return false;
        m_now = std::max(m_now, next);
    }
}

} // namespace vantrel
