// The desktop's pixels as an image, read through plain xcb.
#pragma once

#include "tests/x11support/X11Probe.h"

#include <QImage>
#include <QRect>

namespace vantrel::test {

// The root window's pixels in a rectangle, clipped to the screen; a null image when nothing is left
// or the server's format is not 24-bit true colour.
QImage grabRoot(X11Probe &probe, QRect area);

} // namespace vantrel::test
