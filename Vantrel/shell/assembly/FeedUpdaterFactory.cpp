// Wires the project's own updater into the update service, with its texts in the interface language.
#include "Vantrel/shell/assembly/FeedUpdaterFactory.h"

#include "Vantrel/services/L10n.h"

namespace vantrel {

UpdateService::UpdaterFactory feedUpdaterFactory(FeedUpdater::Environment environment, QString runningVersion)
{
    environment.translate = &L10n::tr;
    return [environment = std::move(environment), runningVersion = std::move(runningVersion)](
               const UpdateConfiguration &configuration, UpdaterDelegate &delegate,
               UpdaterUserDriverDelegate &userDriverDelegate) -> std::unique_ptr<Updater> {
        return std::make_unique<FeedUpdater>(FeedUpdater::settingsFor(configuration, runningVersion), environment,
                                             delegate, userDriverDelegate);
    };
}

} // namespace vantrel
