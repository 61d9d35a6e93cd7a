// The executor on the Qt main loop: posted work and single-shot timers on the monotonic clock.
#pragma once

#include "core/runtime/Executor.h"

#include <QElapsedTimer>
#include <QObject>

#include <unordered_map>

class QTimer;

namespace vantrel {

class QtExecutor final : public Executor {
public:
    QtExecutor();
    ~QtExecutor() override;

    void post(std::function<void()> fn) override;
    TimerId scheduleAfter(double seconds, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    double now() const override;

private:
    QObject m_context;
    QElapsedTimer m_clock;
    TimerId m_nextId = 1;
    std::unordered_map<TimerId, QTimer *> m_timers;
};

} // namespace vantrel
