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

    // Asks the window manager to add a state, as a user or another tool would, and waits for it.
    // A window started in a state has no other size to go back to under every window manager.
    bool addState(xcb_window_t client, const char *first, const char *second = nullptr)
    {
        probe->watch(client);
        probe->request(client, "_NET_WM_STATE", {1, probe->atom(first), second ? probe->atom(second) : 0, 1});
        return probe->waitFor([&] { return probe->hasState(client, first); });
    }

    static inline X11TestDesktop *s_desktop = nullptr;
    std::unique_ptr<X11Probe> probe;
    std::vector<std::unique_ptr<TestClient>> clients;
};

} // namespace vantrel::test
