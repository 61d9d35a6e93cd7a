// The release feed the program reads updates from: the one the build was configured with.
#include "Vantrel/shell/app/ProgramReleaseFeed.h"

namespace vantrel {

ReleaseFeed programReleaseFeed()
{
    return ReleaseFeed::ofBuild();
}

} // namespace vantrel
