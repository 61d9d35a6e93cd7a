// The waiting panel of a reopened application: its panel and view, and what its model's outcome hides.
#pragma once

#include <functional>
#include <memory>

namespace vantrel {

class AppSettings;
class Executor;
class LauncherPanel;
class PanelWindows;
class WindowOpeningModel;
class WindowOpeningView;
struct Screen;

namespace WindowOpeningPanel {

// The waiting panel on the screen (LauncherPanelKinds::makeWaitingPanel: never key-able, 460 x 230
// at most, centred 28 above the bottom of the work area, titled "Waiting for a new window") showing
// a WindowOpeningView of the model. Not shown yet: the caller connects to the view's buttons
// (view()), orders the panel front without activating the program, then starts the model.
std::unique_ptr<LauncherPanel> make(PanelWindows &windows, const Screen &screen, AppSettings &settings,
                                    WindowOpeningModel &model);
// The view of a panel that make() built.
WindowOpeningView &view(const LauncherPanel &panel);

// Connects the model's outcome: cancelled calls `hide` at once, succeeded on the next turn of
// `executor`; either only while the model still exists and `isCurrent(model)` holds, so a model
// that a newer request replaced changes nothing. The connections go with the model; `isCurrent`
// and `hide` hold their owner weakly themselves. The executor outlives the model.
void attach(WindowOpeningModel &model, Executor &executor, std::function<bool(const WindowOpeningModel &)> isCurrent,
            std::function<void()> hide);

} // namespace WindowOpeningPanel
} // namespace vantrel
