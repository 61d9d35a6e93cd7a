// Where the program is assembled: every service on one platform, made and wired in start-up order.
#pragma once

#include "core/UserDefaults.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"
#include "platform/updater/UpdatePrompt.h"
#include "Vantrel/services/AppReleaseInfo.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/PreviewService.h"
#include "Vantrel/services/UpdateService.h"
#include "Vantrel/services/WindowServices.h"

#include <memory>

namespace vantrel {

// Where updates come from: the signed release feed's address and its public key, as the build
// was configured with them (either absent: updates stay off).
struct ReleaseFeed {
    std::optional<QString> url;
    std::optional<QString> publicKey;
    static ReleaseFeed ofBuild();
};

// The services the program runs, as the program and the tests and benchmarks that run its
// services make them. Made in the order the program needs them at start-up: the update service,
// the release information, the permission service, the launcher and display shortcuts, the
// settings; the window services and the previews first of all. Nothing is started: the shortcuts are not
// registered and the update service waits for start(bundle). Main thread only.
class AppServices final {
    // Made first and gone last: meanwhile the texts come from the program's tables in the language
    // chosen in the defaults.
    class Texts final {
    public:
        explicit Texts(UserDefaults &defaults);
        ~Texts();
        Texts(const Texts &) = delete;
        Texts &operator=(const Texts &) = delete;
    };
    Texts m_texts;

public:
    // See assembleServices().
    AppServices(Platform platform, UserDefaults &defaults, UpdatePrompt *prompt,
                ReleaseFeed feed = ReleaseFeed::ofBuild(), UpdateService::UpdaterFactory makeUpdater = {});
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    // What the program says about itself, with the release feed this build was configured with:
    // the bundle to start the update service with.
    const BundleInfo bundle;
    WindowServices windows;
    PreviewService previews;
    UpdateService updates;
    const AppReleaseInfo release;
    PermissionService permissions;
    GlobalShortcut launcherShortcut;
    GlobalShortcut displayShortcut;
    AppSettings settings;
};

// Assembles the program's services on `platform`, with the preferences in `defaults`: the
// program's own text tables are installed and the texts follow the language chosen in
// `defaults`; updates use the project's own updater, which asks through `prompt` (without one it
// refuses to start, and updates stay off), or the updater `makeUpdater` makes when one is given
// (tests). `feed` is the build's unless given. The platform's facilities, `defaults` and `prompt`
// outlive the result. The texts are process-wide: one assembly at a time.
std::unique_ptr<AppServices> assembleServices(Platform platform, UserDefaults &defaults, UpdatePrompt *prompt = nullptr,
                                              ReleaseFeed feed = ReleaseFeed::ofBuild(),
                                              UpdateService::UpdaterFactory makeUpdater = {});

} // namespace vantrel
