// The Version information window's content: the updates section in both forms, copying the
// diagnostics, and the licence notices with their failures.
#include "core/runtime/VirtualClock.h"
#include "platform/updater/FeedUpdater.h"
#include "Vantrel/services/AppReleaseInfo.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/UpdateService.h"
#include "Vantrel/shell/info/AboutView.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/info/NoticesSheet.h"
#include "Vantrel/shell/tests/InfoWindowsTestDesktop.h"
#include "Vantrel/shell/tests/ScriptedUpdater.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace vantrel {
namespace {

using test::part;
using test::shows;

// Builds the real AboutView over a scripted updater and a virtual clock, and checks what its parts
// show, finding them by object name. Tests create the view with make(), which takes the settings
// from the base fixture and the service from updates, so updates has to exist before the view and
// outlive it. configure() turns the unconfigured state into the one with an updater, before or
// after the view is built, and the updater is then used to change settings behind the view's back.
// Tests that need a window hand the view over to an InfoWindow, which is destroyed at the end of
// the test body, ahead of the fixture.
BundleInfo bundle()
{
    BundleInfo info;
    // The version and build appear in the expected label texts, as "Version 1.2 (build 34)" and
    // its Japanese form, so changing either means changing those strings too.
    info.version = QStringLiteral("1.2");
    info.build = QStringLiteral("34");
    info.identifier = QStringLiteral("vantrel");
    return info;
}

// Holds the view and what it depends on. Members are declared in order of dependence: updates is
// built with the clock, and the view with the service inside updates.
class AboutViewTest : public test::LauncherTestDesktop {
protected:
    ~AboutViewTest() override
    {
        // The view goes first because it was given a reference to the service in updates. The
        // clock goes last, as a member, so it can still run what the service leaves behind.
        about.reset();
        updates.reset();
        // Lets the update service's cancelled loops end, so no coroutine frame outlives the clock.
        clock.runUntilIdle();
    }

    // The returned reference stays valid until the next make() or a reset of about; releasing
    // about to a window does not end it. The notices argument defaults to the built-in notices.
    AboutView &make(QString notices = QString::fromLatin1(AboutView::builtInNotices))
    {
        about = std::make_unique<AboutView>(*settings, updates->service, AppReleaseInfo(bundle()), std::move(notices));
        QObject::connect(about.get(), &AboutView::checkForUpdatesRequested, [this] { ++checks; });
        return *about;
    }

    VirtualClock clock;
    std::unique_ptr<test::ScriptedUpdates> updates = std::make_unique<test::ScriptedUpdates>(clock);
    std::unique_ptr<AboutView> about;
    // Counts the view's requests for an update check. The signal is only counted, so no check is
    // started by the fixture.
    int checks = 0;
};

TEST_F(AboutViewTest, WithoutUpdatesTheSectionSaysSoAndOffersNothing)
{
    AboutView &view = make();
    EXPECT_EQ(part<QLabel>(view, "about.version").text(), "Version 1.2 (build 34)");
    EXPECT_EQ(part<QLabel>(view, "about.tagline").text(), "Bring a window to the screen you want.");
    EXPECT_TRUE(shows(view, "about.unavailable"));
    EXPECT_EQ(part<QLabel>(view, "about.unavailable").text(),
              "Updates are not available in this development version yet.");
    EXPECT_EQ(part<QLabel>(view, "about.unavailableNote").text(),
              "Once updates are available, you can check for and install them here.");
    EXPECT_FALSE(shows(view, "about.checkButton"));
    EXPECT_FALSE(shows(view, "about.automaticToggle"));
    // A flip that reaches the hidden box anyway changes nothing: it shows the service's setting.
    auto &toggle = part<QCheckBox>(view, "about.automaticToggle");
    // click() flips an enabled box even while it is hidden. Finding it unchecked afterwards, with
    // the service's setting still false, shows that the flip did not stick.
    toggle.click();
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_FALSE(updates->service.automaticallyChecks());

    // Configured later (the section follows the service).
    updates->configure();
    // The same view object is asked again after configure(), so the section has to change in place
    // without the view being rebuilt.
    EXPECT_TRUE(shows(view, "about.checkButton"));
    EXPECT_TRUE(shows(view, "about.automaticToggle"));
    EXPECT_FALSE(shows(view, "about.unavailable"));
}

TEST_F(AboutViewTest, ConfiguredTheButtonFollowsCanCheckAndTheToggleReachesTheUpdater)
{
    updates->configure();
    AboutView &view = make();
    auto &check = part<QPushButton>(view, "about.checkButton");
    auto &toggle = part<QCheckBox>(view, "about.automaticToggle");
    EXPECT_EQ(check.text(), "Check for Updates…");
    EXPECT_EQ(toggle.text(), "Automatically check for updates");
    EXPECT_EQ(part<QLabel>(view, "about.updatesNote").text(),
              "You will be notified when a new version is available. You can review it before installing.");

    // Only the button depends on whether a check can start, so the toggle is exercised in this
    // state on purpose.
    updates->updater->setCanCheck(false);
    EXPECT_FALSE(check.isEnabled());
    // The toggle still works while no check can start.
    EXPECT_FALSE(toggle.isChecked());
    toggle.click();
    // Exactly one write for one click: showing the updater's new value in the box must not write
    // it back a second time.
    EXPECT_EQ(updates->updater->settingWrites, 1);
    EXPECT_TRUE(updates->updater->automaticallyChecks());
    EXPECT_TRUE(toggle.isChecked());
    toggle.click();
    EXPECT_FALSE(updates->updater->automaticallyChecks());
    EXPECT_FALSE(toggle.isChecked());

    // The updater changing its own setting shows too.
    updates->updater->setAutomaticallyChecks(true);
    // The setting was switched off just above, so this is a real change, made on the updater and
    // not through the box.
    EXPECT_TRUE(toggle.isChecked());

    updates->updater->setCanCheck(true);
    EXPECT_TRUE(check.isEnabled());
    // click() does nothing on a disabled button, so the updater must allow checks again before
    // this can count as one request.
    check.click();
    EXPECT_EQ(checks, 1);
}

TEST_F(AboutViewTest, AFlipOfTheAutomaticToggleReachesTheUpdaterOnlyWhenConfiguredAndTheBoxShowsItsSetting)
{
    // One case per row: writes is how many setting writes reach the updater after a single click,
    // and checkedAfter is what both the service and the box must show. In the second row the click
    // is written once, yet both stay false because the updater keeps its setting.
    struct Row {
        const char *name;
        bool configured;
        bool updaterKeepsItsSetting;
        int writes;
        bool checkedAfter;
    };
    const Row rows[] = {
        {"configured", true, false, 1, true},
        // The box shows the updater's setting, not the flip.
        {"the updater keeps its setting", true, true, 1, false},
        // The toggle is hidden then; a flip reaching it all the same changes nothing.
        {"not configured", false, false, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The view refers to the service inside the old updates, so it must be gone before that
        // object is replaced.
        about.reset();
        updates = std::make_unique<test::ScriptedUpdates>(clock);
        if (row.configured) {
            updates->configure();
            updates->updater->keepsItsSetting = row.updaterKeepsItsSetting;
        }
        AboutView &view = make();
        auto &toggle = part<QCheckBox>(view, "about.automaticToggle");
        EXPECT_EQ(shows(view, "about.automaticToggle"), row.configured);
        toggle.click();
        // Without configure() there may be no updater to ask, which counts as no writes.
        EXPECT_EQ(updates->updater ? updates->updater->settingWrites : 0, row.writes);
        EXPECT_EQ(updates->service.automaticallyChecks(), row.checkedAfter);
        EXPECT_EQ(toggle.isChecked(), row.checkedAfter);
    }
}

TEST_F(AboutViewTest, CopyPutsExactlyTheSummaryOnTheClipboard)
{
    AboutView &view = make();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Known text is put there first, so the later comparison can succeed only if the click
    // replaced it.
    clipboard->setText(QStringLiteral("held before"));
    auto &copy = part<QPushButton>(view, "about.copyButton");
    EXPECT_EQ(copy.text(), "Copy diagnostic information");

    copy.click();
    // Built from a second AppReleaseInfo with the same bundle values, so the summary must not
    // differ from one instance to the next.
    const QString summary = AppReleaseInfo(bundle()).diagnosticSummary();
    EXPECT_TRUE(summary.startsWith("Vantrel")) << summary.toStdString();
    EXPECT_EQ(clipboard->text(), summary);
    EXPECT_EQ(copy.text(), "Copied");
    EXPECT_TRUE(view.copied());

    // It stays "Copied" and copies again.
    clipboard->setText(QStringLiteral("changed since"));
    // The clipboard was overwritten in between, so the summary can be there again only if this
    // second click copied it.
    copy.click();
    EXPECT_EQ(clipboard->text(), summary);
    EXPECT_EQ(copy.text(), "Copied");
}

TEST_F(AboutViewTest, TheNoticesNameTheUpdaterThenEveryLinkedLibrary)
{
    const QString text = AboutView::licenseText(QString::fromLatin1(AboutView::builtInNotices));
    // The updater's name and version form the first line, followed by a blank line. The check
    // below that the name holds no line break keeps that heading to a single line.
    const QString header = FeedUpdater::nameAndVersion() + "\n\n";
    ASSERT_TRUE(text.startsWith(header)) << text.left(200).toStdString();
    EXPECT_FALSE(FeedUpdater::nameAndVersion().contains('\n'));
    // The libraries the build links, as its CMake lists name them.
    for (const QString &library : QStringLiteral(VANTREL_LINKED_LIBRARIES).split(',', Qt::SkipEmptyParts))
        EXPECT_TRUE(text.contains("lib" + library)) << library.toStdString();
    // Fixed names that the notices must contain whatever the build's library list says. In the
    // loop above, an entry foo is looked for as "libfoo", and empty entries are skipped because
    // they would only look for "lib".
    for (const char *library : {"Qt 6", "GNU Lesser General Public License", "ISC"})
        EXPECT_TRUE(text.contains(library)) << library;
}

TEST_F(AboutViewTest, AMissingOrUndecodableNoticesFileSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString broken = folder.filePath("ThirdPartyNotices.txt");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so the file opens and reads but cannot
    // be decoded, although the text around them is plain ASCII.
    file.write("Library \xff\xfe licence\n");
    // Closing writes out the buffered bytes; licenseText opens the file by its path and would
    // otherwise find it incomplete.
    file.close();
    const QString good = folder.filePath("good.txt");
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::WriteOnly));
    // The è takes two bytes in UTF-8, so this shows that valid text beyond ASCII is accepted and
    // only undecodable bytes are refused.
    goodFile.write("Bibliothèque\n");
    goodFile.close();

    EXPECT_EQ(AboutView::licenseText(broken), "Could not load license information.");
    EXPECT_EQ(AboutView::licenseText(folder.filePath("missing.txt")), "Could not load license information.");
    // A folder is a path that exists but cannot be read as a file, which must give the same
    // message as a missing one.
    EXPECT_EQ(AboutView::licenseText(folder.path()), "Could not load license information.");
    EXPECT_EQ(AboutView::licenseText(good), FeedUpdater::nameAndVersion() + "\n\nBibliothèque\n");
}

TEST_F(AboutViewTest, TheNoticesSheetShowsSelectableTextAndEscClosesIt)
{
    InfoWindow window(&InfoWindow::aboutTitle);
    AboutView &view = make();
    // The fixture gives the view up here, so its destructor no longer deletes it; the view
    // reference stays usable while the window holds it.
    window.setView(about.release());
    window.show();
    EXPECT_EQ(window.windowTitle(), "Vantrel — Version information");
    EXPECT_EQ(window.width(), AboutView::width);

    part<QPushButton>(view, "about.licensesButton").click();
    EXPECT_TRUE(view.noticesShown());
    auto &sheet = part<NoticesSheet>(view, "about.notices");
    EXPECT_EQ(sheet.size(), QSize(580, 440));
    const auto &text = part<QPlainTextEdit>(sheet, "about.noticesText");
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_TRUE(text.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(text.toPlainText().startsWith(FeedUpdater::nameAndVersion()));
    // Selected and copied from the keyboard, the notices reach the clipboard as they stand.
    QGuiApplication::clipboard()->clear();
    // The order matters: everything is selected first, then copied. The keys come from the
    // platform's own bindings, taking the first combination of each, and sendEvent delivers them
    // directly, so the text needs no keyboard focus. The clipboard was cleared before, so older
    // content cannot pass the comparison.
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy}) {
        const QKeyCombination combination = QKeySequence(key)[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QCoreApplication::sendEvent(const_cast<QPlainTextEdit *>(&text), &press);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text.toPlainText());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&sheet, &escape);
    EXPECT_FALSE(view.noticesShown());

    // "Close" closes it too, and it opens again.
    view.showNotices();
    EXPECT_TRUE(view.noticesShown());
    // Uses the sheet found before the first closing, so the test relies on the same sheet object
    // being shown again.
    part<QPushButton>(sheet, "about.noticesClose").click();
    EXPECT_FALSE(view.noticesShown());
    window.close();
}

TEST_F(AboutViewTest, ItsHeightFollowsTheUpdatesSection)
{
    InfoWindow window(&InfoWindow::aboutTitle);
    make();
    window.setView(about.release());
    window.show();
    const QSize unconfigured = window.size();
    EXPECT_EQ(unconfigured.width(), AboutView::width);
    updates->configure();
    // Layout changes are normally carried out by a posted event, and the test runs no event loop
    // here; activating the layout applies the new height before it is measured.
    window.layout()->activate();
    EXPECT_EQ(window.width(), AboutView::width);
    // Only a difference is required, not a direction, so the texts of either form can change in
    // length without a fixed height to update.
    EXPECT_NE(window.height(), unconfigured.height());
    window.close();
}

TEST_F(AboutViewTest, ALanguageChangeShowsAtOnce)
{
    AboutView &view = make();
    // The view is built before the language changes and the test runs no event loop before reading
    // the labels, so the existing labels must be updated during these calls.
    useLanguage(AppLanguagePreference::japanese);
    settings->setLanguagePreference(AppLanguagePreference::japanese);
    EXPECT_EQ(part<QLabel>(view, "about.version").text(), "バージョン 1.2（ビルド 34）");
    EXPECT_EQ(part<QPushButton>(view, "about.licensesButton").text(), "ライセンス");
}

} // namespace
} // namespace vantrel
