// The one QApplication of a views test program, on the offscreen platform unless another is set.
#pragma once

#include <QApplication>

namespace vantrel::test {

QApplication &widgetsApplication();

} // namespace vantrel::test
