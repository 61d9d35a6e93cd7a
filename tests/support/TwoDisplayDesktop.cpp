// The two displays of the tests' simulated desktop.
#include "tests/support/TwoDisplayDesktop.h"

#include <QUuid>

namespace vantrel::test {

// Places the side display at x 1920, exactly where the main one ends, so the two touch without
// overlapping. Each display gets a new random UUID per call, so tests cannot rely on fixed ones.
void addTwoDisplays(sim::SimDesktop &desktop, SideDisplay side)
{
    desktop.displays().add({mainDisplayID, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
    if (side == SideDisplay::small)
        desktop.displays().add(
            {sideDisplayID, "Side", {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, QUuid::createUuid()});
    else
        desktop.displays().add(
            {sideDisplayID, "Side", {1920, 0, 1440, 900}, {1920, 0, 1440, 875}, QUuid::createUuid()});
}

} // namespace vantrel::test
