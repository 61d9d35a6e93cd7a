// The one Qt application object of a test program, for tests that need an event loop.
#pragma once

#include <QCoreApplication>

namespace vantrel::test {

// The existing application object, else one made now and kept until the program ends.
QCoreApplication &qtApplication();

} // namespace vantrel::test
