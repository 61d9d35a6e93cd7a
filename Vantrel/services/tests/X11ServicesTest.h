// A fixture for services on the real X11 backend: the shared private desktop, a backend of each
// test's own made before any of its windows, and English texts.
#pragma once

#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/L10n.h"
#include "tests/x11support/X11DesktopTest.h"

#include <cstdint>
#include <memory>

namespace vantrel::test {

class X11ServicesTest : public X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        AppLanguageStore(defaults).save(AppLanguagePreference::english);
        L10n::setUserDefaults(&defaults);
        backend = std::make_unique<x11::X11Backend>(
            x11::XcbConnection::open(QString::fromStdString(s_desktop->display())), desktop::DesktopEntries{});
    }
    void TearDown() override
    {
        L10n::setUserDefaults(nullptr);
        X11DesktopTest::TearDown();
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

    MemoryUserDefaults defaults;
    std::unique_ptr<x11::X11Backend> backend;
};

} // namespace vantrel::test
