// Hidden launcher panels kept from one showing of the launcher to the next.
#include "Vantrel/launcher/panels/LauncherPanelPool.h"

#include "Vantrel/launcher/panels/LauncherPanel.h"

#include <algorithm>
#include <iterator>

namespace vantrel {

LauncherPanelPool::LauncherPanelPool(PanelWindows &windows, std::size_t capacity)
    : m_windows(windows), m_capacity(capacity)
{
}

LauncherPanelPool::~LauncherPanelPool()
{
    // Only panels still kept are deleted; one that was taken belongs to its taker.
    for (const Kept &kept : m_kept)
        delete kept.panel;
}

LauncherPanel *LauncherPanelPool::take(std::uint32_t displayID)
{
    if (m_kept.empty())
        return new LauncherPanel(m_windows, LauncherPanel::Style::nonActivating);
    // The display's own panel is preferred, otherwise the one given back last: with panels of
    // displays 1 and 2 kept in that order, take(3) returns that of 2.
    auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &kept) { return kept.displayID == displayID; });
    if (it == m_kept.end())
        it = std::prev(m_kept.end());
    LauncherPanel *panel = it->panel;
    m_kept.erase(it);
    return panel;
}

void LauncherPanelPool::giveBack(LauncherPanel *panel, std::uint32_t displayID)
{
    if (!panel)
        return;
    panel->hide();
    panel->setAcceptsKeys(false);
    // A full pool releases the panel on a later turn of the event loop, so its code still on the
    // call stack can finish.
    if (m_kept.size() < m_capacity)
        m_kept.push_back({panel, displayID});
    else
        panel->deleteLater();
}

} // namespace vantrel
