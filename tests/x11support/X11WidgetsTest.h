// A GoogleTest fixture for Qt widgets on one private desktop per test executable: the desktop and a
// QApplication on it (xcb) for the whole suite, and waiting for X events of Qt and of other clients.
#pragma once

#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::test {

class X11WidgetsTest : public ::testing::Test {
protected:
    // The application goes after the desktop and before it, or it would see its server vanish.
    static void SetUpTestSuite() { startDesktop({}); }
    // Suites that need another desktop call this from their own SetUpTestSuite.
    static void startDesktop(const X11TestDesktop::Options &options)
    {
        s_desktop = new X11TestDesktop(options);
        for (const std::string &variable : s_desktop->environment()) {
            const auto equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "vantrel-widgets-x11-test";
        static char *argv[] = {name, nullptr};
        s_application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete s_application;
        s_application = nullptr;
        delete s_desktop;
        s_desktop = nullptr;
    }

    void SetUp() override
    {
        probe = std::make_unique<X11Probe>(s_desktop->display());
        qtConnection = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }
    void TearDown() override
    {
        if (HasFailure())
            s_desktop->keepLogs();
    }

    // Lets Qt send and receive until the condition holds, waking on X events of the probe, of Qt and
    // on the extra descriptors (other connections of the program). `sync` runs before each check.
    bool waitFor(const std::function<bool()> &condition, const std::vector<int> &extraDescriptors = {},
                 const std::function<void()> &sync = {})
    {
        std::vector<int> descriptors{xcb_get_file_descriptor(qtConnection)};
        descriptors.insert(descriptors.end(), extraDescriptors.begin(), extraDescriptors.end());
        return probe->waitFor(
            [&] {
                if (sync)
                    sync();
                QCoreApplication::processEvents();
                xcb_flush(qtConnection);
                return condition();
            },
            std::chrono::milliseconds(5000), descriptors);
    }

    static inline X11TestDesktop *s_desktop = nullptr;
    static inline QApplication *s_application = nullptr;
    std::unique_ptr<X11Probe> probe;
    xcb_connection_t *qtConnection = nullptr;
};

} // namespace vantrel::test
