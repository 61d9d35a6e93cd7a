// A fixture for services on the real X11 backend: the shared private desktop, a backend of each
// test's own made before any of its windows, English texts, and the program's services assembled
// on that backend on first use.
#pragma once

#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/support/EnglishTexts.h"
#include "tests/x11support/X11DesktopTest.h"

#include <cstdint>
#include <memory>

namespace vantrel::test {

class X11ServicesTest : public X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        backend = std::make_unique<x11::X11Backend>(
            x11::XcbConnection::open(QString::fromStdString(s_desktop->display())), desktop::DesktopEntries{});
    }
    void TearDown() override
    {
        services.reset();
        X11DesktopTest::TearDown();
    }

    // The program's services on `backend`, as the program assembles them.
    AppServices &assembled()
    {
        if (!services)
            services = assembleServices(backend->platform(), texts.defaults);
        return *services;
    }

    // The display number of the monitor with this name ("M1").
    std::uint32_t display(const char *name)
    {
        for (const Screen &screen : backend->displays().screens()) {
            if (screen.localizedName == QLatin1String(name))
                return screen.displayID;
        }
        ADD_FAILURE() << "no monitor " << name;
        return 0;
    }

    EnglishTexts texts;
    std::unique_ptr<x11::X11Backend> backend;
    std::unique_ptr<AppServices> services;
};

} // namespace vantrel::test
