// The simulated desktop most launcher and shell tests stand on: two displays side by side, English
// texts, and settings over both.
#pragma once

#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AppSettings.h"
#include "tests/support/EnglishTexts.h"

#include <cstdint>

namespace vantrel::test {

inline constexpr std::uint32_t mainDisplayID = 1;
inline constexpr std::uint32_t sideDisplayID = 2;

// The second display, to the right of the first.
enum class SideDisplay {
    small,   // 1280x800, no panel: a window of the first display may not fit on it
    paneled, // 1440x900, a 25-point panel at its bottom
};

// Adds "Main" (1920x1080, its work area leaving 25 points at the top) and "Side" to the right.
void addTwoDisplays(sim::SimDesktop &desktop, SideDisplay side);

// English texts first, so that the settings find the language choice where the texts read it.
struct TwoDisplayDesktop {
    explicit TwoDisplayDesktop(SideDisplay side = SideDisplay::small) { addTwoDisplays(desktop, side); }
    TwoDisplayDesktop(const TwoDisplayDesktop &) = delete;
    TwoDisplayDesktop &operator=(const TwoDisplayDesktop &) = delete;

    EnglishTexts texts;
    sim::SimDesktop desktop;
    AppSettings settings{texts.defaults, desktop.displays()};
};

} // namespace vantrel::test
