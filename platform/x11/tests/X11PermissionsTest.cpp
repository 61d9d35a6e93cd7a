// Permissions on X11 need no X server: both are granted, settings cannot open, files are shown
// through the file manager on the session bus.
#include "platform/x11/X11Permissions.h"
#include "platform/desktop/tests/FakeFileManager.h"
#include "platform/desktop/tests/PrivateSessionBus.h"
#include "tests/support/QtApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

// Neither answer may depend on a bus, so this test hands over a connection that was never opened.
// RevealAsksTheFileManagerOnItsBus needs a working one.
TEST(X11PermissionsTest, BothGrantedAndNoSettingsPage)
{
    // Looking up a connection name that nobody registered gives a disconnected QDBusConnection,
    // not an error.
    x11::X11Permissions permissions{QDBusConnection(QStringLiteral("vantrel-no-bus"))};
    EXPECT_TRUE(permissions.accessibilityTrusted());
    EXPECT_TRUE(permissions.screenCapturePreflight());
    EXPECT_TRUE(permissions.requestAccessibility(true));
    EXPECT_TRUE(permissions.requestScreenCapture());
    EXPECT_FALSE(permissions.openPrivacySettings(QStringLiteral("Privacy_Accessibility")));
    EXPECT_FALSE(permissions.openPrivacySettings(QStringLiteral("Privacy_ScreenCapture")));
}

TEST(X11PermissionsTest, RevealAsksTheFileManagerOnItsBus)
{
    qtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("vantrel");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    // Declared before the fake and the permissions, so it is destroyed after both.
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.serveOn(bus.connect()));
    x11::X11Permissions permissions(bus.connect());

    // The missing file goes first: had it been sent to the file manager, the comparison at the end
    // would find an extra entry.
    EXPECT_FALSE(permissions.revealFile(dir.filePath("missing")));
    ASSERT_TRUE(permissions.revealFile(path));
    // The fake serves in this process, so the call reaches it only while the event loop turns.
    ASSERT_TRUE(turnEventLoopUntil([&] { return !fileManager.shown.empty(); }));
    EXPECT_EQ(fileManager.shown, std::vector<QStringList>{{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}});
}
