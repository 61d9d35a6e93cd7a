// What the shell asks of the launcher: show, hide, close, return, follow displays and language.
#pragma once

#include <functional>

namespace vantrel {

// The launcher coordinator as the application delegate uses it; the program hands it the real
// coordinator (main.cpp), tests a scripted one. Main thread only.
class LauncherControl {
public:
    virtual ~LauncherControl() = default;

    // A window is being moved or returned.
    virtual bool isMoving() const = 0;
    // Any launcher panel or the waiting panel is on screen.
    virtual bool isShown() const = 0;
    virtual void show(bool forceSelection, bool moveCursor) = 0;
    virtual void hide() = 0;
    // Hides, then activates the application that was active before (not while waiting for a
    // reopened application's window, and never this program).
    virtual void closeLauncher() = 0;
    // The chooser or the list is shown but another window holds the keyboard: asks for it and
    // answers true; false otherwise.
    virtual bool takeKeyboard() = 0;
    virtual void returnWindows() = 0;
    virtual void displaysChanged() = 0;
    virtual void refreshLanguage() = 0;
    // Reads, once and while nothing else happens, what the first showing would otherwise read on
    // the hot key's path (the running applications, their identities and icons).
    virtual void prepare() = 0;
    // The launcher's way to open the Permissions and help window.
    virtual void setShowPermissions(std::function<void()> showPermissions) = 0;
};

} // namespace vantrel
