// The one Qt application object of a test program, for tests that need an event loop.
#include "tests/support/QtApplication.h"

namespace vantrel::test {

QCoreApplication &qtApplication()
{
    if (QCoreApplication *existing = QCoreApplication::instance())
        return *existing;
    static int argc = 1;
    static char name[] = "vantrel-test";
    static char *argv[] = {name, nullptr};
    // Never deleted: objects of the test's statics may still use it while the program exits.
    return *new QCoreApplication(argc, argv);
}

} // namespace vantrel::test
