// Checks that a window of the program fits its monitor's work area and shows each label whole.
#pragma once

#include <gtest/gtest.h>

#include <QRect>

#include <cstdint>

class QWidget;

namespace vantrel::test {

// Before the application exists: two offscreen screens side by side, 1920 x 1080 at 1x and
// 2560 x 1440 X pixels at 2x (1280 x 720 logical), as QT_SCREEN_SCALE_FACTORS scales X11 screens.
// Does nothing once the application exists.
void useMixedScaleScreens();

// Fails when the window (Qt's global coordinates) reaches out of `area`, or when a visible label
// in it is smaller than its text needs (its size hint, or its height for its width when it wraps)
// or lies outside the window. Labels in a scroll area may scroll out of the window.
::testing::AssertionResult fitsWhole(const QWidget &window, const QRect &area);

} // namespace vantrel::test
