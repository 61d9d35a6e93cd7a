// Every service state a view shows reads through the meta-object and has a change signal.
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/services/UpdateService.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "tests/support/QtPrinters.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

#include <vector>

using namespace vantrel;
using namespace vantrel::sim;

TEST(ObservablePropertiesTest, ViewsReadEveryStateAsAPropertyWithANotice)
{
    MemoryUserDefaults defaults;
    SimDesktop desktop;
    // Display 1 is in place before the services are built, and AppSettings takes the display list
    // in its constructor.
    desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, std::nullopt});
    AppSettings settings(defaults, desktop.displays());
    PermissionService permissions(desktop.permissions(), desktop.bundle.path);
    GlobalShortcut shortcut(desktop.hotKeys(), desktop.clock(), GlobalShortcut::launcherSignature);
    UpdateService updates(desktop.clock(), {});
    WindowServices windows(desktop.platform());
    WindowReturnService &returns = windows.returns;

    // Pairs a service with the property names to look up on it. The pointer does not own the
    // object: the services are locals of this test and outlive the table.
    struct Row {
        QObject *object;
        std::vector<const char *> properties;
    };
    const Row rows[] = {
        {&settings, {"preferences", "languagePreference", "favoriteAppIDs", "cursorDestination"}},
        {&permissions, {"settingsError", "accessibility", "screenCaptureRequested", "screenCapture"}},
        {&shortcut, {"isError", "message"}},
        {&updates, {"isConfigured", "canCheck", "sessionInProgress", "automaticallyChecks"}},
        {&returns, {"count", "isRestoring", "progress"}},
    };
    for (const Row &row : rows) {
        const QMetaObject *meta = row.object->metaObject();
        for (const char *name : row.properties) {
            // Names the class and property in a failure message, since the checks below are the
            // same for every row.
            SCOPED_TRACE(std::string(meta->className()) + "::" + name);
            const int index = meta->indexOfProperty(name);
            // indexOfProperty gives -1 for an unknown name. The ASSERT ends the whole test there,
            // because the lines below need a real property to examine.
            ASSERT_GE(index, 0);
            const QMetaProperty property = meta->property(index);
            EXPECT_TRUE(property.hasNotifySignal());
            EXPECT_TRUE(row.object->property(name).isValid());
        }
    }

    // Values of the project's own types come through whole.
    settings.setOpacity(0.5);
    // value<T>() quietly returns a default-built T when the variant holds another type, so the
    // opacity is changed first and the comparison is not made on untouched preferences.
    EXPECT_EQ(settings.property("preferences").value<LauncherPreferences>(), settings.preferences());
    EXPECT_EQ(settings.property("cursorDestination").value<CursorDestinationPreferences>(),
              settings.cursorDestination());
    // The ASSERT makes sure that registration has ended with -50 before the message is compared.
    ASSERT_EQ(shortcut.registerBinding({10, ShortcutModifiers::command}, std::nullopt, false), -50);
    EXPECT_EQ(shortcut.property("message").value<std::optional<QString>>(), shortcut.message());
    // With no restore under way, the progress converts to an empty string.
    EXPECT_EQ(returns.property("progress").toString(), QString());
}
