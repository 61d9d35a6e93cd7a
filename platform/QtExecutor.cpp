// The executor on the Qt main loop: posted work and single-shot timers on the monotonic clock.
#include "platform/QtExecutor.h"

#include <QMetaObject>
#include <QTimer>

#include <cmath>

namespace vantrel {

// Queues posted functions and timer callbacks through m_context, so they run from its thread's
// event loop. A pending timer stays in m_timers under its id until it fires or is cancelled, and
// whichever happens first removes the entry.
QtExecutor::QtExecutor()
{
    m_clock.start();
}

QtExecutor::~QtExecutor()
{
    for (auto &[id, timer] : m_timers)
        delete timer;
}

void QtExecutor::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&m_context, std::move(fn), Qt::QueuedConnection);
}

Executor::TimerId QtExecutor::scheduleAfter(double seconds, std::function<void()> fn)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const TimerId id = m_nextId++;
    auto *timer = new QTimer(&m_context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &m_context, [this, id, fn = std::move(fn)] {
        const auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        // The timer is still emitting timeout and its connection holds fn, so deletion waits for
        // the event loop; with the entry gone, fn may cancel its own id harmlessly.
        it->second->deleteLater();
        m_timers.erase(it);
        fn();
    });
    m_timers.emplace(id, timer);
    // Rounding up avoids firing early: 0.0101 s becomes 11 ms.
    timer->start(int(std::ceil(seconds * 1000.0)));
    return id;
}

void QtExecutor::cancelTimer(TimerId id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

double QtExecutor::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

} // namespace vantrel
