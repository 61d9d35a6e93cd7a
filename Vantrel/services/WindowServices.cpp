// The window-control components on one platform, wired to each other once.
#include "Vantrel/services/WindowServices.h"

namespace vantrel {

WindowServices::WindowServices(Platform platform)
    : accessibility(platform),
      restore(platform, accessibility),
      returns(platform, accessibility, restore),
      move(platform, accessibility, returns)
{
}

} // namespace vantrel
