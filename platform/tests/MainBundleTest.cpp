#include "platform/MainBundle.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel;

// The values come from the build configuration; the path is this very program, with or without an
// application object.
TEST(MainBundleTest, ReportsTheConfiguredBuildAndItsOwnFile)
{
    const BundleInfo bundle = mainBundle();
    EXPECT_EQ(bundle.version, QString(VANTREL_TEST_VERSION));
    EXPECT_EQ(bundle.build, QString(VANTREL_TEST_BUILD));
    EXPECT_EQ(bundle.identifier, QString(VANTREL_TEST_APPLICATION_ID));
    EXPECT_FALSE(bundle.updateFeedURL);
    EXPECT_EQ(QFileInfo(bundle.path).fileName(), "PlatformMainBundleTest");
    EXPECT_TRUE(QFileInfo(bundle.path).isExecutable());

    int argc = 1;
    char arg0[] = "PlatformMainBundleTest";
    char *argv[] = {arg0, nullptr};
    const QCoreApplication app(argc, argv);
    EXPECT_EQ(mainBundle().path, bundle.path);
}
