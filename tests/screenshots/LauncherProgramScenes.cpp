// The launcher list over real Debian programs on the private desktop, as the real backend lists
// them: two xterms as one application, the GTK widget factory named and drawn by its desktop file,
// and xcalc, which names no icon of its own.
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/LauncherPanelKinds.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/screenshots/Scene.h"
#include "tests/x11support/ChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <iostream>
#include <memory>
#include <vector>

namespace vantrel::screenshots {

namespace {

// The programs, then the model over them: the model goes first, the programs end after it.
struct ProgramWorld {
    std::vector<std::unique_ptr<test::ChildProcess>> programs;
    std::unique_ptr<LauncherModel> model;
};

void start(ProgramWorld &world, const std::string &program, const std::vector<std::string> &arguments)
{
    test::ChildProcess::Options options;
    options.logFile = "/dev/null";
    world.programs.push_back(std::make_unique<test::ChildProcess>(program, arguments, options));
}

// Lists until every program shows: the xterms as one row of two windows, and the other two.
bool listed(LauncherModel &model)
{
    int xtermWindows = 0, rows = 0;
    for (const RunningApp &app : model.apps()) {
        ++rows;
        if (app.name == QLatin1String("XTerm"))
            xtermWindows = int(app.windows.size());
    }
    return xtermWindows == 2 && rows >= 3;
}

void programsScene(SceneContext &context)
{
    ProgramWorld &world = context.hold(std::make_unique<ProgramWorld>());
    start(world, "xterm", {"-title", "notes", "-geometry", "80x24+60+80", "-e", "cat"});
    start(world, "xterm", {"-title", "build log", "-geometry", "80x24+160+380", "-e", "cat"});
    start(world, "gtk3-widget-factory", {});
    start(world, "xcalc", {"-geometry", "+1500+120"});
    const Screen &screen = context.screens.front();
    world.model = std::make_unique<LauncherModel>(context.platform, screen, context.services.permissions,
                                                  context.services.settings, context.services.windows);
    LauncherModel &model = *world.model;
    QElapsedTimer waited;
    waited.start();
    do {
        model.refresh();
        while (model.isLoading() && !waited.hasExpired(20000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (listed(model))
            break;
        QElapsedTimer pause;
        pause.start();
        while (!pause.hasExpired(200))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    } while (!waited.hasExpired(20000));
    if (!listed(model))
        std::cerr << "launcher-list-programs: the programs did not all appear in the list\n";

    auto panel = std::make_unique<LauncherPanel>(context.platform.panelWindows, LauncherPanel::Style::nonActivating);
    auto *view = new LauncherView(context.services.settings, model, context.services.permissions);
    LauncherPanelKinds::expand(*panel, screen, context.settings, context.platform.displays, view);
    context.cropAround(QStringLiteral("panel"), context.keep(std::move(panel)), 24);
}

} // namespace

std::vector<Scene> launcherProgramScenes()
{
    return {{QStringLiteral("launcher-list-programs"),
             QStringLiteral("real programs: two xterms as one application, the GTK widget factory by its desktop "
                            "file, xcalc"),
             programsScene}};
}

} // namespace vantrel::screenshots
