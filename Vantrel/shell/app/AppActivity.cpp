// What the program is busy with (idle, moving, returning, updating), read in one place.
#include "Vantrel/shell/app/AppActivity.h"

namespace vantrel {

// Keeps the last readings as a snapshot that state() and allows() answer from without calling the
// reader, so an answer is only as fresh as the last refresh(), which allowsNow() runs first.
AppActivity::AppActivity(std::function<Readings()> read, QObject *parent) : QObject(parent), m_read(std::move(read))
{
    if (m_read)
        m_readings = m_read();
}

void AppActivity::refresh()
{
    const Readings now = m_read ? m_read() : Readings{};
    if (now == m_readings)
        return;
    // Stored before the signal, so a slot that asks state() or allows() already gets the new
    // readings.
    m_readings = now;
    emit changed();
}

AppActivity::State AppActivity::state() const
{
    if (m_readings.moving)
        return m_readings.returning ? State::returning : State::moving;
    return m_readings.updating ? State::updating : State::idle;
}

bool AppActivity::allows(Rule rule) const
{
    switch (rule) {
    case Rule::always:
        return true;
    case Rule::noMove:
        return !m_readings.moving;
    case Rule::noUpdate:
        return !m_readings.updating;
    case Rule::idle:
        return state() == State::idle;
    }
    return false;
}

bool AppActivity::allowsNow(Rule rule)
{
    refresh();
    return allows(rule);
}

} // namespace vantrel
