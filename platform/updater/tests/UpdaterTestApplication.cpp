// The updater tests' Qt application: QtNetwork needs one. A test program that makes its own
// (a widgets test) leaves this file out.
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace vantrel::test {

namespace {

// QtNetwork needs an application object; one for the whole test program.
class QtApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "vantrel-updater-test";
        static char *argv[] = {name, nullptr};
        m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QCoreApplication *m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace

} // namespace vantrel::test
