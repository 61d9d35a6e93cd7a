// What the tray benchmarks share: the desktop's applications and the minimal Qt tray program beside Vantrel.
#pragma once

#include "tests/x11support/X11TestDesktop.h"

#include <memory>
#include <string>
#include <vector>

namespace vantrel::bench {

constexpr int trayBenchApplications = 100, trayBenchWindowsPerApplication = 2;

// The applications (200 windows), each a process of its own class, spread over M1.
inline std::vector<std::unique_ptr<test::TestClient>> startTrayBenchApplications(test::X11TestDesktop &desktop)
{
    std::vector<std::unique_ptr<test::TestClient>> clients;
    for (int i = 0; i < trayBenchApplications; ++i) {
        const std::string name = "Application" + std::to_string(i + 1);
        std::vector<std::string> commands;
        for (int w = 0; w < trayBenchWindowsPerApplication; ++w)
            commands.push_back("open w" + std::to_string(w) + " size=320x240 pos=" + std::to_string(40 + 13 * i) + ","
                               + std::to_string(60 + 5 * i + 40 * w) + " class=" + name + "/" + name
                               + " title=" + name);
        clients.push_back(desktop.startClient(commands));
    }
    return clients;
}

// The minimal Qt tray program (built in bench/), with a configuration folder of its own.
inline std::unique_ptr<test::ChildProcess> startTrayPeer(const test::X11TestDesktop &desktop)
{
    test::ChildProcess::Options options;
    options.environment = desktop.environment();
    options.environment.push_back("XDG_CONFIG_HOME=" + desktop.folder() + "/peer");
    options.logFile = desktop.folder() + "/tray-peer.log";
    return std::make_unique<test::ChildProcess>(VANTREL_TRAY_PEER, std::vector<std::string>{}, options);
}

} // namespace vantrel::bench
