// The shared two-display simulated desktop with settings and English texts, both shortcuts over it
// and the offscreen widgets application, for the Settings window's tests.
#pragma once

#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/shell/assembly/ShortcutCommands.h"
#include "tests/support/TwoDisplayDesktop.h"
#include "tests/support/WidgetsTestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace vantrel::test {

class SettingsTestDesktop : public ::testing::Test, protected TwoDisplayDesktop {
protected:
    static constexpr std::uint32_t commandShift = HotKeyModifier::command | HotKeyModifier::shift;
    static constexpr std::uint32_t commandOptionShift = commandShift | HotKeyModifier::option;

    SettingsTestDesktop()
    {
        widgetsApplication();
        desktop.clock().runUntilIdle();
        commands.registerAtLaunch();
    }

    // Runs what the simulated desktop posted (display notices, presses) and Qt's posted events.
    void settle()
    {
        desktop.clock().runUntilIdle();
        QCoreApplication::processEvents();
    }

    sim::SimHotKeys &keys = desktop.hotKeys();
    GlobalShortcut launcher{keys, desktop.clock(), GlobalShortcut::launcherSignature};
    GlobalShortcut display{keys, desktop.clock(), GlobalShortcut::displaySignature};
    ShortcutCommands commands{settings, launcher, display};
};

} // namespace vantrel::test
