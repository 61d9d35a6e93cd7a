// A GoogleTest fixture over one private desktop per test executable: each test brings its own
// clients, and the next test starts from an empty desktop.
#pragma once

#include "tests/support/QtApplication.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantrel::test {

class X11DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startDesktop({}); }
    // Suites that need other monitors call this from their own SetUpTestSuite.
    static void startDesktop(const X11TestDesktop::Options &options)
    {
        qtApplication();
        s_desktop = new X11TestDesktop(options);
    }
    static void TearDownTestSuite()
    {
        delete s_desktop;
        s_desktop = nullptr;
    }

    void SetUp() override { probe = std::make_unique<X11Probe>(s_desktop->display()); }
    void TearDown() override
    {
        if (HasFailure())
            s_desktop->keepLogs();
        const bool hadClients = !clients.empty();
        clients.clear();
        if (hadClients)
            probe->waitFor([&] { return probe->clientList().empty(); });
    }

    TestClient &client(const std::vector<std::string> &commands = {})
    {
        clients.push_back(s_desktop->startClient(commands));
        return *clients.back();
    }

    static inline X11TestDesktop *s_desktop = nullptr;
    std::unique_ptr<X11Probe> probe;
    std::vector<std::unique_ptr<TestClient>> clients;
};

} // namespace vantrel::test
