// A simulated desktop with two displays, the services a launcher list needs, English texts, and
// one list model on the side display whose hooks and signals are recorded.
#pragma once

#include "Vantrel/launcher/tests/SimLauncherWorld.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TwoDisplayDesktop.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace vantrel::test {

inline constexpr std::uint32_t mainDisplay = mainDisplayID;
inline constexpr std::uint32_t sideDisplay = sideDisplayID;
// The side display's work area in accessibility coordinates (primary top 1080, 25-point panel).
inline const Rect sideArea{1920, 205, 1440, 875};

inline bool inside(const Rect &frame, const Rect &area)
{
    return frame.minX() >= area.minX() && frame.minY() >= area.minY() && frame.maxX() <= area.maxX()
           && frame.maxY() <= area.maxY();
}

// Made before the world, so that its settings keep the language choice where the texts read it.
struct WithEnglishTexts {
    EnglishTexts texts;
};

struct LauncherScene : WithEnglishTexts, SimLauncherWorld {
    // What the owner sees through the hooks, in order.
    QStringList hooks;
    int appsPublished = 0;

    LauncherScene() : SimLauncherWorld(texts.defaults)
    {
        addTwoDisplays(desktop, SideDisplay::paneled);
        model = makeModel(sideDisplay);
        LauncherModel *m = model.get();
        QObject::connect(m, &LauncherModel::moveSucceeded, m, [this] { hooks << QStringLiteral("success"); });
        QObject::connect(m, &LauncherModel::returnCompleted, m, [this] { hooks << QStringLiteral("return complete"); });
        QObject::connect(m, &LauncherModel::permissionsRequested, m,
                         [this] { hooks << QStringLiteral("permissions"); });
        QObject::connect(m, &LauncherModel::reopenRequested, m,
                         [this](const RunningApp &app) { hooks << QStringLiteral("reopen ") + app.name; });
        QObject::connect(model.get(), &LauncherModel::appsChanged, model.get(), [this] { ++appsPublished; });
    }

    sim::SimApp &app(std::int32_t pid, const QString &name, int windows = 1)
    {
        sim::SimApp &added = desktop.workspace().addApp(pid, name);
        for (int i = 0; i < windows; ++i)
            added.addWindow({100.0 + 40 * i, 100.0 + 30 * i, 640, 480},
                            name + QStringLiteral(" ") + QString::number(i + 1));
        return added;
    }

    // Lists and runs the clock until the listing has been published.
    void list() { ASSERT_TRUE(listNow()); }
    void enter(std::int32_t pid) { enterNow(pid); }
    void finishMoving() { ASSERT_TRUE(finishMovingNow()); }

    QStringList names(const std::vector<RunningApp> &rows) const
    {
        QStringList list;
        for (const RunningApp &row : rows)
            list << row.name;
        return list;
    }
    QStringList titles(const std::vector<WindowRecord> &windows) const
    {
        QStringList list;
        for (const WindowRecord &w : windows)
            list << w.title;
        return list;
    }
    QStringList previewMessages() const
    {
        QStringList list;
        if (const RunningApp *entered = model->selectedApp()) {
            for (const WindowRecord &w : entered->windows)
                list << w.previewMessage;
        }
        return list;
    }
    const RunningApp *row(std::int32_t pid) const
    {
        for (const RunningApp &r : model->apps()) {
            if (r.processID == pid)
                return &r;
        }
        return nullptr;
    }
};

} // namespace vantrel::test
