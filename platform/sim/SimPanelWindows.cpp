// The simulated window system's record of the launcher panels' hints, focus and opacity.
#include "platform/sim/SimPanelWindows.h"

#include "platform/sim/SimDisplays.h"

#include <algorithm>
#include <cmath>

namespace vantrel::sim {

const SimPanelWindows::Record *SimPanelWindows::record(const QWindow &window) const
{
    const auto it =
        std::find_if(m_records.begin(), m_records.end(), [&](const Record &r) { return r.window == &window; });
    return it == m_records.end() ? nullptr : &*it;
}

SimPanelWindows::Record &SimPanelWindows::recordFor(QWindow &window)
{
    // Windows destroyed since leave their records; a new window may reuse their address.
    std::erase_if(m_records, [](const Record &r) { return r.window.isNull(); });
    if (const Record *existing = record(window))
        return const_cast<Record &>(*existing);
    m_records.push_back(Record{&window});
    return m_records.back();
}

void SimPanelWindows::makeFloating(QWindow &window)
{
    ++recordFor(window).floatingRequests;
}

void SimPanelWindows::setAcceptsFocus(QWindow &window, bool accepts)
{
    recordFor(window).acceptsFocus = accepts;
    // As on a real window system, Qt's own platform (offscreen in the tests) then lets it take focus.
    window.setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
}

void SimPanelWindows::activate(QWindow &window)
{
    Record &record = recordFor(window);
    ++record.activations;
    if (!record.acceptsFocus)
        return;
    m_active = &window;
    // Qt's own platform (offscreen in the tests) makes it the focus window.
    window.requestActivate();
    if (onActivate)
        onActivate();
}

void SimPanelWindows::setOpacity(QWindow &window, double opacity)
{
    recordFor(window).opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
}

void SimPanelWindows::requestGeometry(QWindow &window, const Rect &)
{
    ++recordFor(window).geometryRequests;
}

Rect SimPanelWindows::primaryRootFrame()
{
    const std::vector<Screen> screens = m_displays.screens();
    if (screens.empty())
        return {};
    return {0, 0, screens.front().frame.absWidth(), screens.front().frame.absHeight()};
}

} // namespace vantrel::sim
