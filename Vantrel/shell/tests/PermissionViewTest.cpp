// The Permissions and help window's content on the simulated desktop: every permission state, the
// requests and settings pages, the warnings, the refresh timer, the size and the language.
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PermissionService.h"
#include "Vantrel/shell/info/InfoDisclosureGroup.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/info/PermissionView.h"
#include "Vantrel/shell/tests/InfoWindowsTestDesktop.h"
#include "tests/support/QtPrinters.h"
#include "Vantrel/ui/InfoLabel.h"
#include "Vantrel/ui/InfoProminentButton.h"
#include "Vantrel/ui/InfoSymbolLabel.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace vantrel {
namespace {

using test::part;
using test::shows;

// Drives PermissionView against simulated permissions and reads the outcome from its named parts.
// Changing a flag in desktop.permissions() has no effect on the view until PermissionService reads
// it, which happens through grant(), the check button, a request or the view's timer. The views a
// test makes share one service and one settings object, so a second call to view() also changes
// the flags under the first. Their start and later signals end up in two counters of the fixture.
class PermissionViewTest : public test::LauncherTestDesktop {
protected:
    void SetUp() override
    {
        // The base class goes first, because the service is built on the permissions of its
        // simulated desktop.
        LauncherTestDesktop::SetUp();
        // This path is the one the reveal button must later hand over, as
        // TheButtonsRequestOpenAndReveal checks.
        permissions =
            std::make_unique<PermissionService>(desktop.permissions(), QStringLiteral("/opt/vantrel/vantrel"));
    }

    // Grants as given, reads the flags, and makes a new view as its window would.
    std::unique_ptr<PermissionView> view(bool accessibility, bool screenCapture, QString shortcut = {},
                                         std::chrono::milliseconds interval = PermissionView::defaultRefreshInterval)
    {
        // The flags are read before the view is built, so its first texts already match them and
        // do not depend on a later change.
        grant(accessibility, screenCapture);
        // With 900 as the screen height the view is bounded at 760, the tallest it gets, so tests
        // see the full layout unless they ask for another size.
        auto made = std::make_unique<PermissionView>(*permissions, *settings, std::move(shortcut), 900.0, interval);
        // The lambdas capture the fixture, which outlives the views its tests make; the
        // connections end with the view that sends the signal.
        QObject::connect(made.get(), &PermissionView::startRequested, [this] { ++starts; });
        QObject::connect(made.get(), &PermissionView::laterRequested, [this] { ++laters; });
        return made;
    }
    void grant(bool accessibility, bool screenCapture)
    {
        desktop.permissions().accessibility = accessibility;
        desktop.permissions().screenCapture = screenCapture;
        // Without this the service would keep the flags it read last. Tests that check who does
        // the reading set desktop.permissions() directly instead of calling grant().
        permissions->refresh();
    }
    // QAbstractButton::click() does nothing on a disabled button, so a test that clicks one fails
    // at its next expectation, not here. A missing button throws in part().
    static void click(const QWidget &root, const char *name) { part<QAbstractButton>(root, name).click(); }
    static QString text(const QWidget &root, const char *name) { return part<QLabel>(root, name).text(); }

    // Declared in the derived class, so it is destroyed before the inherited desktop it was built
    // on. Views are locals of the tests and go earlier still.
    std::unique_ptr<PermissionService> permissions;
    // Counts the start button and the show launcher button alike, as both raise startRequested.
    int starts = 0;
    int laters = 0;
};

// The four rows are all the combinations of two flags. Window control alone decides whether the
// start button is enabled, while screen capture picks its wording: with only screen capture
// granted it reads "Get started" but stays disabled.
TEST_F(PermissionViewTest, EachCombinationOfPermissions)
{
    struct Row {
        bool accessibility, screenCapture;
        const char *title;
        const char *message; // empty: the complete footer
        Tone messageTone;
        const char *startButton;
        bool startEnabled;
    };
    const Row rows[] = {
        {false, false, "Set up Vantrel", "When you return from the privacy settings, click “Check settings”.",
         Tone::placeholder, "Continue without previews", false},
        {true, false, "Set up Vantrel", "Window control is allowed. You can set up previews later.", Tone::primary,
         "Continue without previews", true},
        {false, true, "Set up Vantrel", "When you return from the privacy settings, click “Check settings”.",
         Tone::placeholder, "Get started", false},
        {true, true, "Setup is complete", "", Tone::primary, "", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "accessibility " << row.accessibility << ", screen capture "
                                        << row.screenCapture);
        const auto v = view(row.accessibility, row.screenCapture);
        const bool complete = row.accessibility && row.screenCapture;
        EXPECT_EQ(v->isComplete(), complete);
        EXPECT_EQ(text(*v, "permissions.title"), row.title);

        for (const auto &[name, granted] : {std::pair{"permissions.accessibility", row.accessibility},
                                            std::pair{"permissions.screenCapture", row.screenCapture}}) {
            SCOPED_TRACE(name);
            const QString prefix = QString::fromLatin1(name);
            // The buffer from qPrintable() lives until the end of the full expression, which is
            // long enough for the lookup. Kept in a variable for later use, the pointer would
            // dangle.
            const auto &status = part<InfoSymbolLabel>(*v, qPrintable(prefix + ".status"));
            EXPECT_EQ(status.text(), granted ? "Allowed" : "Not set up");
            EXPECT_EQ(status.symbol(), granted ? "checkmark.circle.fill" : "circle");
            EXPECT_EQ(status.tone(), granted ? Tone::granted : Tone::placeholder);
            // These parts exist in both states and are merely hidden once the permission is
            // granted; shows() throws for a part that does not exist.
            for (const char *step : {".settingsPath", ".steps", ".openButton", ".missing.toggle"})
                EXPECT_EQ(shows(*v, qPrintable(prefix + step)), !granted) << step;
        }
        // Both sections contain a rename note, but the one for window control stays hidden even
        // while that permission is missing.
        EXPECT_EQ(shows(*v, "permissions.screenCapture.renameNote"), !row.screenCapture);
        EXPECT_FALSE(shows(*v, "permissions.accessibility.renameNote"));

        EXPECT_EQ(shows(*v, "permissions.showLauncherButton"), complete);
        EXPECT_EQ(shows(*v, "permissions.startButton"), !complete);
        // The message and the start button belong to the incomplete footer, so the row with both
        // grants, whose texts for them are empty, ends here.
        if (complete)
            continue;
        const auto &message = part<InfoLabel>(*v, "permissions.statusMessage");
        EXPECT_EQ(message.text(), row.message);
        EXPECT_EQ(message.tone(), row.messageTone);
        const auto &start = part<QPushButton>(*v, "permissions.startButton");
        EXPECT_EQ(start.text(), row.startButton);
        EXPECT_EQ(start.isEnabled(), row.startEnabled);
        EXPECT_TRUE(part<QPushButton>(*v, "permissions.checkButton").isEnabled());
    }
}

// The same view passes from the setup wording to the shortcuts, so the subtitle has to be
// rewritten in place when the grants change.
TEST_F(PermissionViewTest, TextsUseTheLinuxWordingAndTheShortcutsOnceComplete)
{
    auto v = view(false, false);
    EXPECT_EQ(text(*v, "permissions.subtitle"), "First, allow window control. You need to turn on the permission "
                                                "yourself in your desktop's privacy settings.");
    EXPECT_EQ(text(*v, "permissions.accessibility.settingsPath"), "Privacy settings → Accessibility");
    EXPECT_EQ(text(*v, "permissions.accessibility.step1"), "Use the button below to open the privacy settings.");
    EXPECT_EQ(text(*v, "permissions.screenCapture.step1"),
              "Use the button below to request permission from your desktop, then follow its instructions.");
    EXPECT_EQ(part<QPushButton>(*v, "permissions.accessibility.openButton").text(), "Open Accessibility settings");
    EXPECT_EQ(part<QPushButton>(*v, "permissions.accessibility.revealButton").text(),
              "Show this program in the file manager");

    grant(true, true);
    const QString launcher = settings->preferences().shortcut.displayText();
    const QString chooser = settings->cursorDestination().selectionShortcut.displayText();
    // If the two shortcuts had the same text, the comparison below could not tell whether %1 and
    // %2 had been swapped.
    ASSERT_NE(launcher, chooser);
    EXPECT_EQ(text(*v, "permissions.subtitle"),
              QString("Press %1 to open the app list and move the pointer to your saved display. To choose a "
                      "different display, press %2.")
                  .arg(launcher, chooser));
    EXPECT_TRUE(launcher.startsWith("Super+")) << launcher.toStdString();

    // A new launcher shortcut shows at once.
    ShortcutBinding binding = settings->preferences().shortcut;
    // Control and option replace the Super modifier seen above, while the key itself is kept.
    binding.modifiers = ShortcutModifiers::control | ShortcutModifiers::option;
    settings->setShortcut(binding);
    EXPECT_TRUE(text(*v, "permissions.subtitle").contains(binding.displayText()));
}

// The check button reads the flags and also marks the view as checked. That mark turns the footer
// from an invitation to check into an explanation, for as long as window control is missing.
TEST_F(PermissionViewTest, CheckSettingsReadsTheFlagsAndSaysWhenWindowControlIsStillMissing)
{
    auto v = view(false, false);
    click(*v, "permissions.checkButton");
    EXPECT_TRUE(v->checkedSettings());
    const QString notActive = "Accessibility permission is not active yet. Check that Vantrel is enabled in "
                              "Accessibility. If it is already enabled, quit and reopen Vantrel.";
    EXPECT_EQ(text(*v, "permissions.statusMessage"), notActive);

    // Granted outside the program: the next check sees it.
    desktop.permissions().accessibility = true;
    // Changing the simulated flag notifies nobody, so the old message must stand until the next
    // click.
    EXPECT_EQ(text(*v, "permissions.statusMessage"), notActive);
    click(*v, "permissions.checkButton");
    EXPECT_TRUE(permissions->accessibility());
    EXPECT_EQ(text(*v, "permissions.statusMessage"), "Window control is allowed. You can set up previews later.");
    EXPECT_TRUE(part<QPushButton>(*v, "permissions.startButton").isEnabled());

    // A new view (the window opened again) starts unchecked.
    grant(false, false);
    // The checked mark belongs to the view and not to the service, so a second view on the same
    // service starts without it.
    auto reopened = view(false, false);
    EXPECT_FALSE(reopened->checkedSettings());
    EXPECT_EQ(text(*reopened, "permissions.statusMessage"),
              "When you return from the privacy settings, click “Check settings”.");
}

TEST_F(PermissionViewTest, TheButtonsRequestOpenAndReveal)
{
    auto v = view(false, false);
    sim::SimPermissions &sim = desktop.permissions();

    // Screen capture: the first press asks, later ones open the settings page.
    auto &previews = part<QPushButton>(*v, "permissions.screenCapture.openButton");
    EXPECT_EQ(previews.text(), "Set up preview permission");
    previews.click();
    EXPECT_EQ(sim.screenCaptureRequests, 1);
    EXPECT_TRUE(sim.openedAnchors.isEmpty());
    EXPECT_EQ(previews.text(), "Open Screen Recording settings");
    previews.click();
    // The count stays at 1, which shows that the second press opened the page instead of asking
    // again.
    EXPECT_EQ(sim.screenCaptureRequests, 1);
    EXPECT_EQ(sim.openedAnchors, QStringList{"Privacy_ScreenCapture"});

    click(*v, "permissions.accessibility.openButton");
    // The list keeps earlier entries, so it holds both pages in the order they were opened.
    EXPECT_EQ(sim.openedAnchors, (QStringList{"Privacy_ScreenCapture", "Privacy_Accessibility"}));

    // "Request to appear in the list" asks on every press, each section for its own permission.
    auto &group = part<InfoDisclosureGroup>(*v, "permissions.accessibility.missing");
    EXPECT_FALSE(group.isExpanded());
    EXPECT_FALSE(shows(*v, "permissions.accessibility.requestButton"));
    part<QAbstractButton>(*v, "permissions.accessibility.missing.toggle").click();
    EXPECT_TRUE(shows(*v, "permissions.accessibility.requestButton"));
    for (int i = 0; i < 2; ++i)
        click(*v, "permissions.accessibility.requestButton");
    EXPECT_EQ(sim.accessibilityPrompts, 2);
    for (int i = 0; i < 2; ++i)
        click(*v, "permissions.screenCapture.requestButton");
    // The first press of the preview button made one request and these two presses add two, which
    // gives 3.
    EXPECT_EQ(sim.screenCaptureRequests, 3);

    click(*v, "permissions.screenCapture.revealButton");
    EXPECT_EQ(sim.revealedPaths, QStringList{"/opt/vantrel/vantrel"});

    // A permission granted on request turns its section to "Allowed" at once.
    sim.grantsAccessibilityWhenPrompted = true;
    click(*v, "permissions.accessibility.requestButton");
    EXPECT_EQ(part<InfoSymbolLabel>(*v, "permissions.accessibility.status").text(), "Allowed");
}

TEST_F(PermissionViewTest, WarningsForTheSettingsPageAndTheShortcutsInOrder)
{
    const QString problems = "The launcher shortcut could not be registered.\nAnother app is using this key "
                             "combination.";
    auto v = view(false, false, problems);
    EXPECT_FALSE(shows(*v, "permissions.settingsError"));
    const auto &shortcut = part<InfoSymbolLabel>(*v, "permissions.shortcutProblem");
    EXPECT_TRUE(shows(*v, "permissions.shortcutProblem"));
    EXPECT_EQ(shortcut.text(), problems);
    EXPECT_EQ(shortcut.tone(), Tone::warning);
    EXPECT_EQ(shortcut.symbol(), "exclamationmark.triangle");
    // The problem text contains a line break and is passed in from outside the view. As plain text
    // the break is kept and characters that look like markup are shown as they are.
    EXPECT_EQ(shortcut.label().textFormat(), Qt::PlainText);

    // The warning follows a failed attempt, not the state of the desktop: it is hidden above and
    // appears once the press finds no settings page.
    desktop.permissions().settingsOpen = false;
    click(*v, "permissions.accessibility.openButton");
    const auto &error = part<InfoSymbolLabel>(*v, "permissions.settingsError");
    EXPECT_TRUE(shows(*v, "permissions.settingsError"));
    EXPECT_EQ(error.text(), "Could not open the privacy settings. An X11 session has none: Vantrel needs no "
                            "permission there.");
    EXPECT_EQ(error.tone(), Tone::warning);

    // Under the privacy note: the settings error first, the shortcut problems below it.
    const QLayout *column = part(*v, "permissions.privacyNote").parentWidget()->layout();
    // A layout's indexes count hidden widgets too, so the order can be checked whichever warnings
    // show. A part outside this column would give -1 and fail the comparison.
    const int note = column->indexOf(&part(*v, "permissions.privacyNote"));
    EXPECT_EQ(column->indexOf(&part(*v, "permissions.settingsError")), note + 1);
    EXPECT_EQ(column->indexOf(&part(*v, "permissions.shortcutProblem")), note + 2);

    // Both registered: no warning.
    auto quiet = view(true, true);
    EXPECT_FALSE(shows(*quiet, "permissions.shortcutProblem"));
}

TEST_F(PermissionViewTest, TheActionsReachTheOwner)
{
    auto v = view(true, false);
    click(*v, "permissions.startButton");
    click(*v, "permissions.laterButton");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(laters, 1);
    // The show launcher button is offered only with both grants, so the same view is completed
    // first. Its click raises the same signal as the start button and takes the count from 1 to 2.
    grant(true, true);
    click(*v, "permissions.showLauncherButton");
    EXPECT_EQ(starts, 2);
}

// The timer reads the flags only while the view shows; a zero interval fires on every loop turn,
// so the test needs no wall-clock wait.
TEST_F(PermissionViewTest, TheTimerRefreshesOnlyWhileShown)
{
    // Checks the default interval on a temporary view, which is gone at the end of this statement.
    EXPECT_EQ(view(false, false)->refreshTimer().interval(), 2000);

    InfoWindow window(&InfoWindow::permissionsTitle);
    // The window takes over the view in setView(), so the unique_ptr must let go of it; otherwise
    // the view would be deleted twice.
    auto *v = view(false, false, {}, std::chrono::milliseconds(0)).release();
    window.setView(v);
    // Being placed in a window that is still hidden does not start the timer.
    EXPECT_FALSE(v->refreshTimer().isActive());
    window.show();
    EXPECT_TRUE(v->refreshTimer().isActive());

    // Set directly and not through grant(), whose refresh would hide whether the timer did the
    // reading.
    desktop.permissions().accessibility = true;
    desktop.permissions().screenCapture = true;
    QCoreApplication::processEvents();
    EXPECT_TRUE(permissions->accessibility());
    EXPECT_EQ(text(*v, "permissions.title"), "Setup is complete");
    // A reading by the timer does not count as the user's check, so the view remains unchecked.
    EXPECT_FALSE(v->checkedSettings());

    // Closing the window hides the view: no more readings.
    window.close();
    EXPECT_FALSE(v->refreshTimer().isActive());
    desktop.permissions().accessibility = false;
    QCoreApplication::processEvents();
    // The service still reports the old grant although the flag is now false, which shows that
    // nothing has read it since the window closed.
    EXPECT_TRUE(permissions->accessibility());

    // Shown again, it reads again.
    window.show();
    EXPECT_TRUE(v->refreshTimer().isActive());
    QCoreApplication::processEvents();
    EXPECT_FALSE(permissions->accessibility());
    window.close();
}

TEST_F(PermissionViewTest, ItsSizeFollowsTheScreen)
{
    // The expected heights fit the screen's height less 100, held between 400 and 760: 700 gives
    // 600, 450 would give 350 and is raised to 400, 1000 would give 900 and is cut to 760. An
    // unknown height gets the full 760, while NaN and negative values fall to the lower bound.
    const std::pair<std::optional<double>, QSize> rows[] = {
        {450.0, {620, 400}},        {1000.0, {620, 760}}, {700.0, {620, 600}},
        {std::nullopt, {620, 760}}, {NAN, {620, 400}},    {-5.0, {620, 400}},
    };
    // In a failure message -1 stands for the missing height, as a std::nullopt has no value to
    // print.
    for (const auto &[height, size] : rows)
        EXPECT_EQ(PermissionView::frameSize(height), size) << (height ? *height : -1);
    EXPECT_EQ(view(false, false)->size(), QSize(620, 760));
}

// With less to say (everything granted) the window is as tall as its content, not half blank,
// and shows all of it without scrolling; with more, it grows up to the work area's bound.
TEST_F(PermissionViewTest, ItIsAsTallAsItsContentWithinTheBound)
{
    const auto shown = view(true, true);
    shown->show();
    // Lets pending layout work run before the height is read.
    QCoreApplication::processEvents();
    EXPECT_LT(shown->height(), 760);
    EXPECT_GE(shown->height(), 400);
    // A scroll range that ends at 0 means the whole content fits in the viewport.
    EXPECT_EQ(part<QScrollArea>(*shown, "permissions.scroll").verticalScrollBar()->maximum(), 0);
    // On the same screen height the view with nothing granted takes all of the 760 allowed.
    EXPECT_EQ(view(false, false)->height(), 760);
}

// Every wrapping text shows all its lines within the width, in the longest state: nothing granted, both help
// groups open, both warnings, in either language.
TEST_F(PermissionViewTest, WrappingTextsAreNeverCut)
{
    for (const AppLanguagePreference language : {AppLanguagePreference::english, AppLanguagePreference::japanese}) {
        SCOPED_TRACE(int(language));
        useLanguage(language);
        // Makes the openSettings() call below fail, which brings up the settings warning; the
        // shortcut warning comes from the text given to view(). Together they produce the longest
        // state.
        desktop.permissions().settingsOpen = false;
        InfoWindow window(&InfoWindow::permissionsTitle);
        auto *v =
            view(false, false, "The launcher shortcut could not be registered.\nAnother app is using it.").release();
        window.setView(v);
        permissions->openSettings(PermissionService::accessibilityAnchor);
        for (const char *group : {"permissions.accessibility.missing", "permissions.screenCapture.missing"})
            part<InfoDisclosureGroup>(*v, group).setExpanded(true);
        window.show();
        // The labels get their final widths and heights from the layout, so it has to run before
        // they are measured.
        QCoreApplication::processEvents();
        int wrapping = 0;
        for (const InfoLabel *label : v->findChildren<InfoLabel *>()) {
            // Labels that do not wrap, are hidden or have no text say nothing about cut lines.
            // isVisibleTo(v) also covers a label hidden through one of its parents inside the
            // view.
            if (!label->wordWrap() || !label->isVisibleTo(v) || label->text().isEmpty())
                continue;
            ++wrapping;
            // heightForWidth() is asked for the width the label really got; a smaller actual
            // height would mean that its last lines are cut off.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            EXPECT_GT(label->width(), 0);
            // Nor runs past the right edge: the column scrolls only up and down.
            EXPECT_LE(label->mapTo(v, QPoint(label->width(), 0)).x(), PermissionView::width)
                << label->text().toStdString();
        }
        // Guards against a loop that skips everything: without a minimum, the test would pass even
        // if no label had been measured.
        EXPECT_GE(wrapping, 10);
        window.close();
    }
}

// The view is built before the language is switched, so the Japanese texts can only come from
// updating the existing parts.
TEST_F(PermissionViewTest, ALanguageChangeShowsAtOnce)
{
    auto v = view(true, false);
    useLanguage(AppLanguagePreference::japanese);
    settings->setLanguagePreference(AppLanguagePreference::japanese);
    EXPECT_EQ(text(*v, "permissions.title"), "Vantrel を設定");
    EXPECT_EQ(part<QPushButton>(*v, "permissions.startButton").text(), "プレビューなしで続ける");
    EXPECT_EQ(part<InfoSymbolLabel>(*v, "permissions.accessibility.status").text(), "許可済み");
}

// Replacing a window's view from one of the old view's own callbacks is safe: the old view goes
// only once control is back in the event loop.
TEST_F(PermissionViewTest, AWindowGetsANewViewEachOpening)
{
    InfoWindow window(&InfoWindow::permissionsTitle);
    EXPECT_EQ(window.windowTitle(), "Vantrel — Permissions and help");
    window.setView(view(false, false).release());
    // A QPointer becomes null when its object is destroyed, which lets the test tell a view that
    // is merely hidden from one that is deleted.
    QPointer<QWidget> first = window.view();
    // Marks the first view as checked, so that the unchecked state of its successor below shows
    // that nothing was carried over.
    part<QPushButton>(*first, "permissions.checkButton").click();

    grant(false, false);
    auto replacement = std::make_unique<PermissionView>(*permissions, *settings, QString(), 900.0);
    // Here the view is replaced while its own button's click is still running. Deleting it inside
    // setView() would destroy the button and the signal's sender under the calls that are still on
    // the stack.
    QObject::connect(replacement.get(), &PermissionView::laterRequested, [&] { window.setView(new QWidget); });
    window.setView(replacement.release());
    // Right after the replacement the old view must still exist, but no longer show.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisibleTo(&window));
    // No event loop runs in the test and processEvents() leaves deferred deletions pending, so
    // they are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    auto *second = qobject_cast<PermissionView *>(window.view());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->checkedSettings());
    // The window takes the size of its new view.
    EXPECT_EQ(window.size(), PermissionView::frameSize(900.0));

    QPointer<QWidget> replaced = second;
    part<QPushButton>(*second, "permissions.laterButton").click();
    // Reaching this line with the view alive shows that the click returned into an object that
    // still existed.
    ASSERT_TRUE(replaced);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(replaced);
}

// Text on the accent fill stays readable (4.5:1) with whatever accent the desktop's palette has;
// an accent that is readable already is kept as it is.
TEST(InfoProminentButtonTest, TextOnTheAccentKeepsItsContrast)
{
    // The last field tells whether the accent is readable with the text already and must therefore
    // come back unchanged.
    struct Row {
        QColor accent;
        QColor text;
        bool kept;
    };
    const std::vector<Row> rows{
        {QColor(48, 140, 198), Qt::white, false}, // Qt's own highlight: 3.7:1 with white
        {QColor(61, 174, 233), Qt::white, false}, // a light blue
        {QColor(0, 90, 160), Qt::white, true},    {QColor(255, 200, 0), Qt::black, true},
        {QColor(90, 90, 200), Qt::black, false}, // dark text on a dark accent
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.accent.name().toStdString());
        const QColor fill = InfoProminentButton::readableFill(row.accent, row.text);
        EXPECT_GE(InfoProminentButton::contrastRatio(fill, row.text), 4.5);
        // Contrast alone would also accept a black fill under white text, so the test further
        // demands that a readable accent stays as it is and that a changed one keeps its hue.
        EXPECT_EQ(fill == row.accent, row.kept);
        // The tolerance of two degrees leaves room for rounding when the colour is converted.
        EXPECT_NEAR(fill.hsvHue(), row.accent.hsvHue(), 2);
    }
    // The rows above need only QColor, but a QWidget cannot be created without an application.
    test::widgetsApplication();
    QWidget parent;
    QPalette palette = parent.palette();
    // White on this accent reaches only 3.7:1, so a button that used the highlight colour
    // unchanged would fail the check below.
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // The palette is in place before the button is created, so the button has to work out its fill
    // from the colours it inherits.
    parent.setPalette(palette);
    InfoProminentButton button(&parent);
    // The parent is never shown, so the colour group is named explicitly and the result does not
    // depend on whether a window is active.
    EXPECT_GE(InfoProminentButton::contrastRatio(button.palette().color(QPalette::Active, QPalette::Button),
                                                 button.palette().color(QPalette::Active, QPalette::ButtonText)),
              4.5);
}

} // namespace
} // namespace vantrel
