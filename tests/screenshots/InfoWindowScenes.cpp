// Scenes of the Permissions and help window (granted on X11, missing on a simulated desktop) and
// of the Version information window (updates off and on, the licence notices).
#include "platform/sim/SimPermissions.h"
#include "Vantrel/services/AppReleaseInfo.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/UpdateService.h"
#include "Vantrel/launcher/panels/DesktopCoordinates.h"
#include "Vantrel/shell/info/AboutView.h"
#include "Vantrel/shell/info/InfoDisclosureGroup.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/info/NoticesSheet.h"
#include "Vantrel/shell/info/PermissionView.h"
#include "Vantrel/shell/tests/ScriptedUpdater.h"
#include "tests/screenshots/Scene.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace vantrel::screenshots {

namespace {

// Both the real and the simulated permission services are built with this same path, so the
// pictures do not depend on where the test binary lies.
const QString ownFile = QStringLiteral("/usr/bin/vantrel");

// Permissions that a simulated desktop grants or not, with the service that reads them.
struct SimulatedPermissions {
    // The simulated state is complete before the service is constructed from it, so the service
    // never sees a half-configured desktop.
    SimulatedPermissions(bool accessibility, bool screenCapture)
        : sim(granting(accessibility, screenCapture)), service(sim, ownFile)
    {
    }
    // Static because it runs in the initializer list, before the object has any members to work
    // on. Fields not named here keep the defaults of SimPermissions.
    static sim::SimPermissions granting(bool accessibility, bool screenCapture)
    {
        sim::SimPermissions permissions;
        permissions.accessibility = accessibility;
        permissions.screenCapture = screenCapture;
        return permissions;
    }
    // Members are constructed in the order they are declared, and the service takes sim as its
    // argument. Swapping these two lines would hand it an object that is not constructed yet.
    sim::SimPermissions sim;
    PermissionService service;
};

// The first screen's visible frame in Qt's coordinates, converted relative to the primary root
// frame. The list of screens must not be empty, since front() has no answer for that.
QRect workArea(SceneContext &context)
{
    return DesktopCoordinates::toQt(context.screens.front().visibleFrame,
                                    context.platform.panelWindows.primaryRootFrame());
}

void keepCentred(SceneContext &context, std::unique_ptr<QWidget> window)
{
    const QRect area = workArea(context);
    // The size has to be settled before the move, because the position is worked out from it: a
    // 600 wide window in an area 1920 wide starting at 0 goes to (1920 - 600) / 2 = 660.
    window->adjustSize();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
    // The window is handed to the context here and the local pointer is empty afterwards, so the
    // crop works on the reference that keep returns.
    context.cropAround(QStringLiteral("window"), context.keep(std::move(window)), 24);
}

// The help window with a view on `permissions` (held by the scene).
PermissionView &permissionWindow(SceneContext &context, PermissionService &permissions, QString shortcut)
{
    auto window = std::make_unique<InfoWindow>(&InfoWindow::permissionsTitle);
    // The view gets the height of the work area it will be centred in, taken from the same
    // function that keepCentred uses.
    auto *view = new PermissionView(permissions, context.settings, std::move(shortcut), workArea(context).height());
    window->setView(view);
    keepCentred(context, std::move(window));
    // Moving the unique_ptr does not move the widget, so this pointer is still good. The reference
    // lasts as long as the context keeps the window.
    return *view;
}

// The version window on `updates` (held by the scene).
void aboutWindow(SceneContext &context, UpdateService &updates)
{
    auto window = std::make_unique<InfoWindow>(&InfoWindow::aboutTitle);
    window->setView(new AboutView(context.settings, updates, AppReleaseInfo(context.platform.bundle)));
    keepCentred(context, std::move(window));
}

} // namespace

// Nothing is built while this list is made: each entry carries a function that creates its window
// when it is called with a context.
std::vector<Scene> infoWindowScenes()
{
    return {
        {QStringLiteral("permissions-granted"),
         QStringLiteral("Permissions and help on X11: both permissions read granted, setup complete"),
         [](SceneContext &context) {
             // This scene reads the platform's own permissions, where the two after it use
             // simulated ones.
             permissionWindow(
                 context, context.hold(std::make_unique<PermissionService>(context.platform.permissions, ownFile)), {});
         }},
        {QStringLiteral("permissions-missing"),
         QStringLiteral("Permissions and help on a simulated desktop: neither permission granted"),
         [](SceneContext &context) {
             // The context holds the whole pair, not just the service, so that the simulated
             // desktop lives as long as the service built on it.
             permissionWindow(context, context.hold(std::make_unique<SimulatedPermissions>(false, false)).service, {});
         }},
        {QStringLiteral("permissions-warnings"),
         QStringLiteral("Permissions and help, simulated: previews asked for once, the settings page failed to "
                        "open, both shortcuts taken; scrolled to the end with the help group open"),
         [](SceneContext &context) {
             auto &permissions = context.hold(std::make_unique<SimulatedPermissions>(true, false));
             // Set before openSettings is called below, so that the call fails and leaves its
             // warning. The request and the failed opening both happen before the view is built.
             permissions.sim.settingsOpen = false;
             permissions.service.requestScreenCapture();
             permissions.service.openSettings(PermissionService::screenCaptureAnchor);
             // Both shortcut problems travel in one string, separated by a line break.
             PermissionView &view = permissionWindow(
                 context, permissions.service,
                 QStringLiteral("Another app is using this key combination.\nThe display shortcut could not be "
                                "registered: another app is using this key combination."));
             // The group is found by its object name, so renaming it in PermissionView means
             // renaming it here: findChild returns null when nothing matches, and the result is
             // used at once.
             view.findChild<InfoDisclosureGroup *>(QStringLiteral("permissions.screenCapture.missing"))
                 ->setExpanded(true);
             // Once laid out: the warnings sit below the sections.
             QTimer::singleShot(0, &view, [&view] {
                 // The view is also the timer's context object, so Qt drops this call if the view
                 // is destroyed first and the captured reference is never used after that.
                 QScrollBar *bar =
                     view.findChild<QScrollArea *>(QStringLiteral("permissions.scroll"))->verticalScrollBar();
                 // The maximum is read inside the delayed call because it depends on the laid-out
                 // height of the content, including the group that was just expanded.
                 bar->setValue(bar->maximum());
             });
         }},
        {QStringLiteral("about"), QStringLiteral("Version information of this build: updates not configured"),
         [](SceneContext &context) {
             // Never started: no feed, so no updates.
             aboutWindow(context, context.hold(std::make_unique<UpdateService>(context.platform.executor,
                                                                               UpdateService::UpdaterFactory{})));
         }},
        {QStringLiteral("about-updates"),
         QStringLiteral("Version information with updates configured, automatic checks on"),
         [](SceneContext &context) {
             // The updates are configured first, and only then is the updater reached to switch
             // automatic checks on. Both come before the view is created, so it starts from the
             // final state.
             auto &updates = context.hold(std::make_unique<test::ScriptedUpdates>(context.platform.executor));
             updates.configure();
             updates.updater->setAutomaticallyChecks(true);
             aboutWindow(context, updates.service);
         }},
        {QStringLiteral("about-licenses"), QStringLiteral("the open-source licence notices"),
         [](SceneContext &context) {
             // The sheet is shown as a window of its own and takes the same path as the other
             // windows: its text is set first, because keepCentred sizes it to its content.
             auto sheet = std::make_unique<NoticesSheet>();
             sheet->setNotices(AboutView::licenseText(QString::fromLatin1(AboutView::builtInNotices)));
             keepCentred(context, std::move(sheet));
         }},
    };
}

} // namespace vantrel::screenshots
