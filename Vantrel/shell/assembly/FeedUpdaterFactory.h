// Wires the project's own updater into the update service, with its texts in the interface language.
#pragma once

#include "platform/updater/FeedUpdater.h"
#include "Vantrel/services/UpdateService.h"

#include <QString>

namespace vantrel {

// Makes, for a validated feed configuration, the feed updater with that configuration's settings
// and this environment, every text it shows translated by L10n::tr.
UpdateService::UpdaterFactory feedUpdaterFactory(FeedUpdater::Environment environment, QString runningVersion);

} // namespace vantrel
