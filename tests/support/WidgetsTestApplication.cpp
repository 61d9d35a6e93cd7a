// The one QApplication of a views test program, on the offscreen platform unless another is set.
#include "tests/support/WidgetsTestApplication.h"

namespace vantrel::test {

QApplication &widgetsApplication()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vantrel-views-test";
    static char *argv[] = {name, nullptr};
    // Never deleted: widgets of the tests' statics may still use it while the program exits.
    return *new QApplication(argc, argv);
}

} // namespace vantrel::test
