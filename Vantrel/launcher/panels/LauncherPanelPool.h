// Hidden launcher panels kept from one showing of the launcher to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel {

class LauncherPanel;
class PanelWindows;

// A new native window costs the launcher shortcut's path milliseconds of its own and the window
// manager's; a panel given back is hidden and handed out again. Its panels are the
// non-activating kind (icon and list).
class LauncherPanelPool final {
public:
    // The panels' hints go through `windows`, which must outlive the pool and every panel.
    LauncherPanelPool(PanelWindows &windows, std::size_t capacity);
    ~LauncherPanelPool();
    LauncherPanelPool(const LauncherPanelPool &) = delete;
    LauncherPanelPool &operator=(const LauncherPanelPool &) = delete;

    // A hidden panel that refuses the keyboard, preferably the one the display had last (its
    // size, place and content are likely right already); the caller owns it.
    LauncherPanel *take(std::uint32_t displayID);
    // Hidden at once, its content kept; kept while there is room, otherwise released on a later
    // turn (a button of it may be on the call stack).
    void giveBack(LauncherPanel *panel, std::uint32_t displayID);

private:
    PanelWindows &m_windows;
    std::size_t m_capacity;
    struct Kept {
        LauncherPanel *panel;
        std::uint32_t displayID;
    };
    std::vector<Kept> m_kept;
};

} // namespace vantrel
