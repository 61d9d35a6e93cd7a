// The application delegate on the simulated desktop, with a scripted launcher, for offscreen tests.
#pragma once

#include "core/CursorDestination.h"
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/shell/app/AppCommandHandlers.h"
#include "Vantrel/shell/app/AppDelegate.h"
#include "Vantrel/shell/app/LauncherControl.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "Vantrel/shell/assembly/ShortcutCommands.h"
#include "Vantrel/shell/tests/ScriptedUpdater.h"
#include "tests/support/RunSync.h"
#include "tests/support/TwoDisplayDesktop.h"
#include "tests/support/WidgetsTestApplication.h"

#include <QStringList>

#include <memory>

namespace vantrel::test {

// Records what the delegate asks of the launcher; its two flags are set by the test.
class ScriptedLauncher final : public LauncherControl {
public:
    bool moving = false;
    bool shown = false;
    // Whether a shown launcher lacks the keyboard, so that takeKeyboard() takes it.
    bool lacksKeyboard = false;
    QStringList calls;
    int prepared = 0;
    std::function<void()> showPermissions;
    // Runs inside hide(): what the test wants to see at that moment.
    std::function<void()> onHide;

    bool isMoving() const override { return moving; }
    bool isShown() const override { return shown; }
    void show(bool forceSelection, bool moveCursor) override
    {
        calls.append(QStringLiteral("show(%1,%2)").arg(forceSelection).arg(moveCursor));
    }
    void hide() override
    {
        calls.append("hide");
        if (onHide)
            onHide();
    }
    void closeLauncher() override { calls.append("closeLauncher"); }
    bool takeKeyboard() override
    {
        if (!shown || !lacksKeyboard)
            return false;
        calls.append("takeKeyboard");
        return true;
    }
    void returnWindows() override { calls.append("returnWindows"); }
    void displaysChanged() override { calls.append("displaysChanged"); }
    void refreshLanguage() override { calls.append("refreshLanguage"); }
    // Counted apart from the calls: it runs on its own once the program has started.
    void prepare() override { ++prepared; }
    void setShowPermissions(std::function<void()> hook) override { showPermissions = std::move(hook); }
};

// English texts unless a test switches; two displays; nothing launched until launch().
struct ShellTestWorld {
    sim::SimDesktop desktop;
    MemoryUserDefaults defaults;
    ScriptedLauncher launcher;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<AppDelegate> delegate;
    // The offscreen platform has no tray; these tests stand for a desktop that has one.
    bool hasTray = true;
    // Set before assembly: updates go through a scripted updater (see configureUpdates()).
    bool scriptedUpdates = false;
    ScriptedUpdater *updater = nullptr; // owned by the update service, once configured

    explicit ShellTestWorld(const std::function<void(ShellTestWorld &)> &beforeAssembly = {})
    {
        widgetsApplication();
        addTwoDisplays(desktop, SideDisplay::paneled);
        // The displays' own notices are delivered before anyone listens.
        desktop.clock().runUntilIdle();
        AppLanguageStore(defaults).save(AppLanguagePreference::english);
        if (beforeAssembly)
            beforeAssembly(*this);
        UpdateService::UpdaterFactory makeUpdater;
        if (scriptedUpdates) {
            makeUpdater = [this](const UpdateConfiguration &, UpdaterDelegate &, UpdaterUserDriverDelegate &) {
                auto made = std::make_unique<ScriptedUpdater>();
                updater = made.get();
                return made;
            };
        }
        services =
            assembleServices(desktop.platform(), defaults, nullptr, ReleaseFeed::ofBuild(), std::move(makeUpdater));
        delegate = std::make_unique<AppDelegate>(*services, desktop.platform(), &launcher, [this] { return hasTray; });
    }
    ~ShellTestWorld()
    {
        delegate.reset();
        services.reset();
    }

    // Starts the update service with a valid feed before launch() does (with the build's feed,
    // which may be none): the scripted updater is then in charge.
    void configureUpdates()
    {
        BundleInfo bundle;
        bundle.updateFeedURL = QStringLiteral("https://updates.example/vantrel/releases.xml");
        bundle.updatePublicKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
        services->updates.start(bundle);
    }

    // A window moved to the side display, so the return service recalls one; its application.
    sim::SimApp &recallOneWindow(std::int32_t pid = 501)
    {
        sim::SimApp &app = desktop.workspace().addApp(pid, "Editor");
        app.addWindow({100, 100, 800, 600}, "Notes");
        const WindowRecord record = services->windows.accessibility.windows(app).windows.at(0);
        runSync(desktop.clock(), services->windows.move.move(record, 2, {}));
        return app;
    }
};

} // namespace vantrel::test
