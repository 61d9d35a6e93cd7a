// A simulated desktop with two displays, the settings and both shortcuts over it, English texts and
// the offscreen widgets application, for the Settings window's tests.
#pragma once

#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/shell/ShortcutCommands.h"
#include "Vantrel/launcher/tests/WidgetsTestApplication.h"
#include "tests/support/EnglishTexts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace vantrel::test {

class SettingsTestDesktop : public ::testing::Test {
protected:
    static constexpr std::uint32_t commandShift = HotKeyModifier::command | HotKeyModifier::shift;
    static constexpr std::uint32_t commandOptionShift = commandShift | HotKeyModifier::option;

    SettingsTestDesktop()
    {
        widgetsApplication();
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
        desktop.displays().add({2, "Side", {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, QUuid::createUuid()});
        desktop.clock().runUntilIdle();
        commands.registerAtLaunch();
    }

    // Runs what the simulated desktop posted (display notices, presses) and Qt's posted events.
    void settle()
    {
        desktop.clock().runUntilIdle();
        QCoreApplication::processEvents();
    }

    EnglishTexts texts;
    sim::SimDesktop desktop;
    sim::SimHotKeys &keys = desktop.hotKeys();
    AppSettings settings{texts.defaults, desktop.displays()};
    GlobalShortcut launcher{keys, desktop.clock(), GlobalShortcut::launcherSignature};
    GlobalShortcut display{keys, desktop.clock(), GlobalShortcut::displaySignature};
    ShortcutCommands commands{settings, launcher, display};
};

} // namespace vantrel::test
