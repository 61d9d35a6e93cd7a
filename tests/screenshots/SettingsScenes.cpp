// Scenes of the Settings window: as it opens, scrolled to its end, and recording a shortcut with
// both kinds of status shown.
#include "Vantrel/services/AppReleaseInfo.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/shell/settings/RecorderButton.h"
#include "Vantrel/shell/settings/SettingsView.h"
#include "Vantrel/shell/settings/ShortcutSettingsSection.h"
#include "tests/screenshots/Scene.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace vantrel::screenshots {

namespace {

// The window with both shortcuts of its own (children of the window, gone with it), registered
// on the private desktop. `statuses`: the launcher's success text, and the display shortcut refused
// as the launcher's combination (the warning and "Try again").
SettingsView &settingsWindow(SceneContext &context, bool statuses = false)
{
    auto *launcher =
        new GlobalShortcut(context.platform.hotKeys, context.platform.executor, GlobalShortcut::launcherSignature);
    auto *display =
        new GlobalShortcut(context.platform.hotKeys, context.platform.executor, GlobalShortcut::displaySignature);
    launcher->registerBinding(context.settings.preferences().shortcut, std::nullopt, statuses);
    display->registerBinding(context.settings.cursorDestination().selectionShortcut,
                             context.settings.preferences().shortcut, false);
    if (statuses)
        display->registerBinding(ShortcutBinding::standard, ShortcutBinding::standard, true);
    auto view = std::make_unique<SettingsView>(
        SettingsView::Services{context.settings, *launcher, *display, AppReleaseInfo(context.platform.bundle),
                               context.platform.displays, context.platform.hotKeys});
    launcher->setParent(view.get());
    display->setParent(view.get());
    SettingsView &kept = context.keep(std::move(view));
    context.cropAround(QStringLiteral("window"), kept, 12);
    return kept;
}

// Scrolls the form once the window is shown and laid out.
void scrollToEnd(SettingsView &view)
{
    QTimer::singleShot(0, &view, [&view] {
        if (auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("settings.scroll")))
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
}

} // namespace

std::vector<Scene> settingsScenes()
{
    return {
        {QStringLiteral("settings"), QStringLiteral("the Settings window as it opens"),
         [](SceneContext &context) { settingsWindow(context); }},
        {QStringLiteral("settings-end"), QStringLiteral("the Settings window scrolled to its end"),
         [](SceneContext &context) { scrollToEnd(settingsWindow(context)); }},
        {QStringLiteral("settings-recording"),
         QStringLiteral("recording the launcher shortcut; the key list open; a success and a refusal"),
         [](SceneContext &context) {
             SettingsView &view = settingsWindow(context, true);
             view.displaySection().findChild<QToolButton *>(QStringLiteral("shortcut.keyListDisclosure"))->click();
             // Recording needs the window on screen: start it on the first turn after showing it.
             QTimer::singleShot(0, &view, [&view] { view.launcherSection().recorder().beginRecording(); });
         }},
    };
}

} // namespace vantrel::screenshots
