// The services a launcher list model needs over a simulated desktop, and one model: shared by the
// launcher tests, the list view benchmark and the screenshots. Texts follow whatever L10n is given.
#pragma once

#include "core/MemoryUserDefaults.h"
#include "core/UserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/model/LauncherModel.h"

#include <cstdint>
#include <memory>

namespace vantrel::test {

struct SimLauncherWorld {
    // Settings kept in a store of the world's own, empty at first.
    SimLauncherWorld() : SimLauncherWorld(ownDefaults) {}
    // Settings kept in `defaults`, which outlive the world: those of the texts, for a language
    // chosen through the settings to reach them.
    explicit SimLauncherWorld(UserDefaults &defaults) : settings(defaults, desktop.displays()) {}
    ~SimLauncherWorld()
    {
        model.reset();
        // Every task ends before the desktop and its clock go.
        drain();
    }
    SimLauncherWorld(const SimLauncherWorld &) = delete;
    SimLauncherWorld &operator=(const SimLauncherWorld &) = delete;

    MemoryUserDefaults ownDefaults;
    sim::SimDesktop desktop;
    PermissionService permissions{desktop.permissions(), QStringLiteral("/usr/bin/vantrel")};
    AppSettings settings;
    WindowServices windows{desktop.platform()};
    WindowReturnService &returns = windows.returns;
    std::unique_ptr<LauncherModel> model;

    // A model of the display with that number (a default screen when there is none).
    std::unique_ptr<LauncherModel> makeModel(std::uint32_t display)
    {
        Screen screen;
        for (const Screen &s : desktop.displays().screens()) {
            if (s.displayID == display)
                screen = s;
        }
        return std::make_unique<LauncherModel>(desktop.platform(), screen, permissions, settings, windows);
    }

    // Lists and runs the clock until the listing has been published; false when it never was.
    bool listNow()
    {
        model->refresh();
        return desktop.clock().runUntil([&] { return !model->isLoading(); }, 60);
    }
    // Enters the application and lets its previews load.
    void enterNow(std::int32_t pid)
    {
        for (const RunningApp &row : model->apps()) {
            if (row.processID == pid) {
                const RunningApp chosen = row;
                model->selectApp(chosen);
                break;
            }
        }
        desktop.clock().runUntilIdle();
    }
    // Runs the clock until the model's move or return has ended; false when it never did.
    bool finishMovingNow()
    {
        return desktop.clock().runUntil([&] { return !model->isMoving(); }, 600);
    }
    // Lets everything still scheduled run out.
    void drain()
    {
        desktop.clock().runUntil([] { return false; }, 600);
    }
};

} // namespace vantrel::test
