// What the shell's two menus show and run: the guards they read and the commands they call.
#pragma once

#include <functional>

namespace vantrel {

// Filled by the application delegate; every member may be left empty (a guard then reads false, a
// command does nothing). The menus read the guards each time they are about to be shown.
struct MenuCommands {
    // A window is being moved or returned.
    std::function<bool()> isMoving;
    // The updater is presenting or installing an update.
    std::function<bool()> isUpdating;
    // A release feed is configured, and a check could start now.
    std::function<bool()> updatesConfigured;
    std::function<bool()> canCheckForUpdates;

    std::function<void()> toggleLauncher;
    std::function<void()> chooseDisplay;
    std::function<void()> returnWindows;
    std::function<void()> showSettings;
    std::function<void()> showHelp;
    std::function<void()> retryShortcut;
    std::function<void()> showAbout;
    std::function<void()> checkForUpdates;
    std::function<void()> quit;

    // The enable rules both menus follow. The return item: windows to return, none being moved or
    // returned, no update under way.
    bool canReturnWindows(int count) const { return count >= 1 && !read(isMoving) && !read(isUpdating); }
    // The update item: with updates off it opens the version window; otherwise a check must be
    // able to start. Never while a window is being moved or returned.
    bool canRunUpdateCommand() const
    {
        return !read(isMoving) && (!read(updatesConfigured) || read(canCheckForUpdates));
    }

    static bool read(const std::function<bool()> &guard) { return guard && guard(); }
    static void run(const std::function<void()> &command)
    {
        if (command)
            command();
    }
};

} // namespace vantrel
