// What this running program says about itself, as the services take it.
#pragma once

#include "platform/BundleInfo.h"

namespace vantrel {

// The configured version, build number and application id, and the program's own file.
// The update feed is not filled in here: the updater's build settings own it.
BundleInfo mainBundle();

} // namespace vantrel
