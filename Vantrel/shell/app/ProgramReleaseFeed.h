// The release feed the program reads updates from.
#pragma once

#include "Vantrel/shell/assembly/AppServices.h"

namespace vantrel {

// The build's (ProgramReleaseFeed.cpp). Called once the application object exists.
ReleaseFeed programReleaseFeed();

} // namespace vantrel
