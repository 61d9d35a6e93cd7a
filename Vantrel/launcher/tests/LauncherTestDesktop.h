// The shared two-display simulated desktop with settings and English texts, for the panel tests.
#pragma once

#include "core/LanguagePreference.h"
#include "tests/support/TwoDisplayDesktop.h"
#include "tests/support/WidgetsTestApplication.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

namespace vantrel::test {

class LauncherTestDesktop : public ::testing::Test {
protected:
    void SetUp() override { widgetsApplication(); }

    Screen screen(std::size_t index) { return desktop.displays().screens().at(index); }
    void useLanguage(AppLanguagePreference preference) { texts.setLanguage(preference); }

    TwoDisplayDesktop world{SideDisplay::small};
    EnglishTexts &texts = world.texts;
    sim::SimDesktop &desktop = world.desktop;
    AppSettings *const settings = &world.settings;
};

// Qt's global coordinates of a screen point on this desktop (the primary display is 1080 high).
inline QPointF qtPoint(Point screen)
{
    return {screen.x, 1080 - screen.y};
}

// Sends one mouse event at a global position (Qt coordinates) to the widget.
inline void sendMouse(QWidget &widget, QEvent::Type type, QPointF global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, widget.mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace vantrel::test
