// The launcher's panels on two displays that Qt scales differently (1x and 2x, as
// QT_SCREEN_SCALE_FACTORS, QT_SCALE_FACTOR or Xft.dpi scale X11 screens), in English and Japanese:
// each display gets panels of its own scale, inside its work area, with every label whole.
#include "Vantrel/launcher/panels/DesktopCoordinates.h"
#include "Vantrel/launcher/tests/CoordinatorScene.h"
#include "Vantrel/launcher/tests/PanelFit.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>
#include <QScreen>

namespace vantrel::test {
namespace {

// Before the application exists: the side display lies on the screen Qt scales by 2.
struct MixedScaleScreens {
    MixedScaleScreens() { useMixedScaleScreens(); }
};

class LauncherScaleTest : protected MixedScaleScreens, public CoordinatorScene {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::screens().at(1)->devicePixelRatio(), 2.0);
    }

    // The display's work area in Qt's global coordinates (logical pixels).
    QRect area(std::uint32_t id)
    {
        return DesktopCoordinates::toQt(screenOf(id).visibleFrame, desktop.panelWindows().primaryRootFrame());
    }

    // The panel is shown at this logical size, inside its display's work area, with its labels whole.
    void expectPanel(LauncherPanel *panel, std::uint32_t id, QSize logical, const char *what)
    {
        SCOPED_TRACE(testing::Message() << what << " on display " << id);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->geometry().size(), logical);
        EXPECT_TRUE(fitsWhole(*panel, area(id)));
        // The frame in points holds the same panel in X pixels.
        const double ratio = id == sideID ? 2 : 1;
        EXPECT_EQ(panel->frame().size(), (Size{logical.width() * ratio, logical.height() * ratio}));
    }
};

TEST_F(LauncherScaleTest, EachDisplayGetsPanelsOfItsOwnScale)
{
    // Main: 1920 x 1055 points at 1x. Side: 1280 x 800 points at 2x, so 640 x 400 logical pixels,
    // which the list and the chooser are cut to less their margins.
    for (const AppLanguagePreference language : {AppLanguagePreference::english, AppLanguagePreference::japanese}) {
        SCOPED_TRACE(language == AppLanguagePreference::english ? "English" : "Japanese");
        texts.setLanguage(language);
        c().refreshLanguage();

        rememberDisplay(sideID);
        c().show(false, true);
        settle();
        expectPanel(c().panel(sideID), sideID, {560, 368}, "list");
        expectPanel(c().panel(mainID), mainID, {64, 64}, "icon");
        c().hide();

        rememberDisplay(mainID);
        c().show(false, true);
        settle();
        expectPanel(c().panel(mainID), mainID, {560, 640}, "list");
        expectPanel(c().panel(sideID), sideID, {64, 64}, "icon");
        c().hide();

        c().show(true, false);
        settle();
        const std::vector<LauncherPanel *> choosers = c().selectionPanels();
        ASSERT_EQ(choosers.size(), 2u);
        const bool mainFirst = choosers[0]->frame().x < 1920;
        expectPanel(choosers[mainFirst ? 0 : 1], mainID, {460, 420}, "chooser");
        expectPanel(choosers[mainFirst ? 1 : 0], sideID, {460, 376}, "chooser");
        c().hide();
        settle();
    }
}

TEST_F(LauncherScaleTest, TheWaitingPanelFitsEitherScale)
{
    desktop.workspace().addApp(503, QStringLiteral("Idle")).reopen = sim::SimApp::Reopen::answersOnly;
    for (const std::uint32_t id : {mainID, sideID}) {
        rememberDisplay(id);
        c().show(false, true);
        settle();
        c().expandedModel()->selectApp(rowOf(*c().expandedModel(), 503));
        settle();
        ASSERT_TRUE(c().isWaiting());
        expectPanel(c().openingPanel(), id, {460, 230}, "waiting panel");
        c().hide();
        settle();
    }
}

} // namespace
} // namespace vantrel::test
