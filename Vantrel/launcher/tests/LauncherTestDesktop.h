// A simulated desktop with two displays, settings over it, and English texts, for the panel tests.
#pragma once

#include "core/LanguagePreference.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/launcher/tests/WidgetsTestApplication.h"
#include "tests/support/EnglishTexts.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <memory>

namespace vantrel::test {

class LauncherTestDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgetsApplication();
        // The primary display's work area leaves 25 points at the top; the second stands to its right.
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
        desktop.displays().add({2, "Side", {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, QUuid::createUuid()});
        settings = std::make_unique<AppSettings>(texts.defaults, desktop.displays());
    }

    Screen screen(std::size_t index) { return desktop.displays().screens().at(index); }
    void useLanguage(AppLanguagePreference preference) { texts.setLanguage(preference); }

    EnglishTexts texts;
    sim::SimDesktop desktop;
    std::unique_ptr<AppSettings> settings;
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
