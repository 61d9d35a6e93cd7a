// Every scene the screenshot tool takes, in order.
#include "tests/screenshots/Scene.h"

namespace vantrel::screenshots {

// Joins the groups' scenes into one list, group after group as the loop names them. A group
// missing from the loop is never taken, even if Scene.h declares it.
std::vector<Scene> allScenes()
{
    std::vector<Scene> scenes;
    for (auto group : {launcherPanelScenes, displayChooserScenes, launcherListScenes, launcherProgramScenes,
                       waitingPanelScenes, symbolScenes, settingsScenes, infoWindowScenes, updateDialogScenes}) {
        std::vector<Scene> more = group();
        scenes.insert(scenes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return scenes;
}

} // namespace vantrel::screenshots
