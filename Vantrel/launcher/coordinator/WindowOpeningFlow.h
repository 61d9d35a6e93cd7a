// The waiting panel's run: its model and panel while a reopened application's new window is awaited.
#pragma once

#include "platform/Platform.h"
#include "Vantrel/services/RunningApp.h"
#include "Vantrel/ui/LaterPtr.h"

#include <QObject>

#include <cstdint>

namespace vantrel {

class AppSettings;
class LauncherPanel;
class WindowOpeningModel;
struct WindowServices;

// At most one run at a time. The model and the panel are released with deleteLater(): either may
// be on the call stack when the run ends (a button of the panel, the model reporting its outcome).
// Main thread only.
class WindowOpeningFlow final : public QObject {
    Q_OBJECT

public:
    // The platform's facilities, the settings and the window services outlive the flow.
    WindowOpeningFlow(Platform platform, AppSettings &settings, WindowServices &windows, QObject *parent = nullptr);
    ~WindowOpeningFlow() override;

    // Shows the waiting panel for the application on the screen (ordered front without taking the
    // keyboard) and starts waiting for its new window. The caller ends any run before.
    void start(const RunningApplicationPtr &app, const Screen &screen);
    // Cancels the model and closes the panel; nothing when no run is on.
    void end();

    bool isRunning() const { return bool(m_model); }
    // The awaited window is being moved.
    bool isMoving() const;
    LauncherPanel *panel() const { return m_panel.get(); }
    WindowOpeningModel *model() const { return m_model.get(); }
    // The panel's title in the current language.
    void refreshLanguage();

signals:
    // Cancel was pressed, waiting ended without a window, or the window was moved (on the turn
    // after): the owner hides the launcher.
    void finished();
    // "Back to app list" after an error: the owner shows the list on the destination display again.
    void listRequested(std::uint32_t displayID);

private:
    Platform m_platform;
    AppSettings &m_settings;
    WindowServices &m_windows;
    LaterPtr<WindowOpeningModel> m_model;
    LaterPtr<LauncherPanel> m_panel;
};

} // namespace vantrel
