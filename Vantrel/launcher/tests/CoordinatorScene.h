// A launcher coordinator over the simulated desktop with two displays, offscreen, and the helpers
// its tests share: run the clock and the event loop, read the panels, remember a display.
#pragma once

#include "Vantrel/launcher/coordinator/LauncherCoordinator.h"
#include "Vantrel/launcher/model/DisplayChooser.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/tests/SimLauncherWorld.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/TwoDisplayDesktop.h"
#include "tests/support/WidgetsTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace vantrel::test {

inline constexpr std::uint32_t mainID = mainDisplayID;
inline constexpr std::uint32_t sideID = sideDisplayID;
inline constexpr std::int32_t editorPid = 501;
inline constexpr std::int32_t terminalPid = 502;

struct CoordinatorTexts {
    CoordinatorTexts() { widgetsApplication(); }
    EnglishTexts texts;
};

class CoordinatorScene : public ::testing::Test, protected CoordinatorTexts, protected SimLauncherWorld {
protected:
    CoordinatorScene() : SimLauncherWorld(texts.defaults)
    {
        addTwoDisplays(desktop, SideDisplay::small);
        desktop.workspace().addApp(editorPid, QStringLiteral("Editor")).addWindow({100, 100, 640, 480}, "Notes");
        desktop.workspace().addApp(terminalPid, QStringLiteral("Terminal")).addWindow({200, 200, 640, 480}, "Shell");
        desktop.workspace().setFrontmost(terminalPid);
        coordinator = std::make_unique<LauncherCoordinator>(desktop.platform(), permissions, settings, windows);
    }
    ~CoordinatorScene() override
    {
        coordinator.reset();
        settle();
    }

    // The clock's pending turns and the event loop's, released objects included.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            desktop.clock().runUntilIdle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Opens the list on the side display and enters the editor: its window grid is shown.
    LauncherModel *enterEditorOnSide()
    {
        rememberDisplay(sideID);
        coordinator->show(false, true);
        settle();
        LauncherModel *list = coordinator->expandedModel();
        EXPECT_NE(list, nullptr);
        if (list) {
            list->selectApp(rowOf(*list, editorPid));
            settle();
        }
        return list;
    }

    // Runs the clock until no window is moved or returned, then lets the deferred steps run.
    void finishMoving()
    {
        EXPECT_TRUE(desktop.clock().runUntil([&] { return !coordinator->isMoving(); }, 60));
        settle();
    }

    Screen screenOf(std::uint32_t id)
    {
        for (const Screen &s : desktop.displays().screens()) {
            if (s.displayID == id)
                return s;
        }
        ADD_FAILURE() << "no display " << id;
        return {};
    }
    void rememberDisplay(std::uint32_t id) { settings.rememberDisplay(screenOf(id)); }

    std::optional<QString> rememberedKey() const { return settings.cursorDestination().displayKey; }
    QString keyOf(std::uint32_t id)
    {
        return desktop.displays().displayUUID(id).value_or(QUuid()).toString(QUuid::WithoutBraces).toUpper();
    }

    // Every launcher panel on screen, the coordinator's or not.
    static int visibleLauncherPanels()
    {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<LauncherPanel *>(widget) && widget->isVisible())
                ++count;
        }
        return count;
    }

    static bool hasRow(const LauncherModel &list, std::int32_t pid)
    {
        return std::any_of(list.apps().begin(), list.apps().end(),
                           [&](const RunningApp &row) { return row.processID == pid; });
    }
    // A copy of the listed row: entering may replace the list it came from.
    static RunningApp rowOf(const LauncherModel &list, std::int32_t pid)
    {
        for (const RunningApp &row : list.apps()) {
            if (row.processID == pid)
                return row;
        }
        ADD_FAILURE() << "no row for " << pid;
        return {};
    }

    LauncherCoordinator &c() { return *coordinator; }

    std::unique_ptr<LauncherCoordinator> coordinator;
};

} // namespace vantrel::test
