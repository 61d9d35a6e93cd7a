// The software-update dialogs: the offer with its notes and its one answer, the download with
// Cancel, the outcome messages, and what the end of a session takes away.
#include "Vantrel/shell/info/UpdateDialogs.h"
#include "Vantrel/shell/info/UpdateMessageDialog.h"
#include "Vantrel/shell/info/UpdateOfferDialog.h"
#include "Vantrel/shell/info/UpdateProgressDialog.h"
#include "Vantrel/shell/tests/InfoWindowsTestDesktop.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

namespace vantrel {
namespace {

using test::part;
using test::shows;

// Only the notes vary between tests. With the empty default the offer has no notes box at all,
// which the declining test relies on.
AvailableUpdate release(QString notes = {})
{
    AvailableUpdate update;
    update.version = QStringLiteral("1.4.0");
    update.title = QStringLiteral("Vantrel 1.4.0");
    update.downloadUrl = QUrl(QStringLiteral("https://updates.example/Vantrel-1.4.0.tar.gz"));
    update.length = 2'000'000;
    update.notes = std::move(notes);
    return update;
}

// `part` throws std::runtime_error when no child has the name, so a missing label fails the test
// with an exception instead of a null access.
QString textOf(const QWidget &root, const char *name)
{
    return part<QLabel>(root, name).text();
}

// The tests drive one `UpdateDialogs` through the calls an updater makes and read the results from
// the widgets and from the recorded callbacks.
class UpdateDialogsTest : public test::LauncherTestDesktop {
protected:
    // Closed dialogs wait for a DeferredDelete event, and no event loop runs here to deliver it.
    // This delivers those events for all objects, so a raw dialog pointer taken earlier must not
    // be used after it.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    UpdateDialogs dialogs{QStringLiteral("1.2")};
    // Holds one entry for each call of the answer callback, true for install and false for
    // decline. Comparing the whole vector checks the answer and that it came exactly once.
    std::vector<bool> answers;
    int cancels = 0;
};

TEST_F(UpdateDialogsTest, TheOfferNamesBothVersionsShowsTheNotesAsPlainTextAndAnswersOnce)
{
    // Notes are the feed's words: shown as they are, never as markup.
    dialogs.offerUpdate(release(QStringLiteral("Faster lists.\n<b>not bold</b> &amp;")),
                        [this](bool install) { answers.push_back(install); });
    // The raw pointer is kept because `offer()` turns null with the answer, while the dialog
    // object itself lives on until settle().
    UpdateOfferDialog *offer = dialogs.offer();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isVisible());
    EXPECT_EQ(offer->windowTitle(), QStringLiteral("Vantrel — Software update"));
    EXPECT_EQ(textOf(*offer, "update.offerHeadline"), QStringLiteral("Vantrel 1.4.0 is available — you have 1.2."));
    EXPECT_EQ(part<QLabel>(*offer, "update.offerHeadline").textFormat(), Qt::PlainText);
    auto &notes = part<QPlainTextEdit>(*offer, "update.notes");
    EXPECT_TRUE(notes.isReadOnly());
    // Read as HTML, the notes would come back without the `<b>` tags and with `&` in place of
    // `&amp;`.
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("Faster lists.\n<b>not bold</b> &amp;"));
    EXPECT_TRUE(part<QPushButton>(*offer, "update.install").isDefault()) << "Return installs";

    QTest::mouseClick(&part<QPushButton>(*offer, "update.install"), Qt::LeftButton);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(dialogs.offer(), nullptr) << "the offer goes once answered";
    offer->done(QDialog::Rejected); // a late second answer (the dialog is not deleted before the loop runs)
    EXPECT_EQ(answers, std::vector<bool>{true});
    settle();
}

TEST_F(UpdateDialogsTest, LaterEscapeAndClosingTheWindowDecline)
{
    // The button, the key and the window's close must all end in the same single false. Qt's own
    // QDialog turns Escape and close() into a rejection.
    const std::vector<std::function<void(UpdateOfferDialog &)>> ways = {
        [](UpdateOfferDialog &offer) { QTest::mouseClick(&part<QPushButton>(offer, "update.later"), Qt::LeftButton); },
        [](UpdateOfferDialog &offer) { QTest::keyClick(&offer, Qt::Key_Escape); },
        [](UpdateOfferDialog &offer) { offer.close(); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        // Emptied for each way, so the comparison below counts that way's answers alone.
        answers.clear();
        dialogs.offerUpdate(release(), [this](bool install) { answers.push_back(install); });
        ASSERT_NE(dialogs.offer(), nullptr);
        // A null check would not do here, because `part` reports an absent child by throwing.
        EXPECT_THROW(part(*dialogs.offer(), "update.notes"), std::runtime_error) << "no notes, no box";
        ways[i](*dialogs.offer());
        EXPECT_EQ(answers, std::vector<bool>{false}) << "way " << i;
        // Deletes the declined dialog before the same `dialogs` object shows the next offer.
        settle();
    }
}

TEST_F(UpdateDialogsTest, TheDownloadShowsItsProgressAndCancelStopsItOnce)
{
    // The offer comes first because showDownloadStarted takes only the cancel callback: the
    // version in the download's headline is that of the release offered before it. The offer is
    // left unanswered and has to give way to the progress dialog.
    dialogs.offerUpdate(release(), [](bool) {});
    dialogs.showDownloadStarted([this] { ++cancels; });
    EXPECT_EQ(dialogs.offer(), nullptr);
    UpdateProgressDialog *progress = dialogs.progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(textOf(*progress, "update.progressHeadline"), QStringLiteral("Downloading Vantrel 1.4.0…"));
    auto &bar = part<QProgressBar>(*progress, "update.progressBar");
    // QProgressBar shows a busy indicator when its minimum and maximum are both 0.
    EXPECT_EQ(bar.maximum(), 0) << "no end known before the first notice";

    dialogs.showDownloadProgress(500'000, 2'000'000);
    // The bar counts in thousandths of the total, not in bytes: 500'000 of 2'000'000 gives 250 of
    // 1000.
    EXPECT_EQ(bar.maximum(), 1000);
    EXPECT_EQ(bar.value(), 250);
    EXPECT_TRUE(textOf(*progress, "update.progressAmount").contains(QStringLiteral(" of ")));
    // Larger than an int can count, and a size the server did not announce.
    dialogs.showDownloadProgress(qint64(3) << 31, qint64(4) << 31);
    // 6442450944 of 8589934592 bytes is three quarters, so 750. Scaling to thousandths is what
    // keeps the value within the int that QProgressBar takes.
    EXPECT_EQ(bar.value(), 750);
    dialogs.showDownloadProgress(1000, -1);
    // A total of -1 takes the bar back from a measured state to the busy one, and the amount then
    // names only what was received.
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_TRUE(textOf(*progress, "update.progressAmount").endsWith(QStringLiteral("received")));

    QTest::mouseClick(&part<QPushButton>(*progress, "update.cancel"), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(dialogs.progress(), nullptr);
    // The dialog is closed but not yet deleted, so a second rejection can still reach it; it must
    // not call the cancel callback again.
    progress->reject();
    EXPECT_EQ(cancels, 1);
    settle();
}

TEST_F(UpdateDialogsTest, AnOutcomeReplacesTheDownloadAndOutlivesTheSession)
{
    dialogs.offerUpdate(release(), [](bool) {});
    dialogs.showDownloadStarted([this] { ++cancels; });
    const QString refusal =
        QStringLiteral("The downloaded update is not signed with Vantrel's key, so it was not opened and was deleted.");
    dialogs.showMessage(UpdateMessageKind::error, refusal);
    EXPECT_EQ(dialogs.progress(), nullptr);
    EXPECT_EQ(cancels, 0) << "closing the progress for an outcome cancels nothing";
    // Takes away an open offer, as the next test shows, but must leave the message, which the user
    // may not have read yet.
    dialogs.sessionEnded();
    UpdateMessageDialog *message = dialogs.message();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(textOf(*message, "update.messageText"), refusal);
    EXPECT_EQ(part<QLabel>(*message, "update.messageText").textFormat(), Qt::PlainText);
    EXPECT_EQ(textOf(*message, "update.messageHeadline"), QStringLiteral("The update did not go through"));

    QTest::keyClick(message, Qt::Key_Return);
    EXPECT_EQ(dialogs.message(), nullptr);
    settle();
}

TEST_F(UpdateDialogsTest, TheEndOfASessionTakesAwayAnOfferStillShown)
{
    dialogs.offerUpdate(release(), [this](bool install) { answers.push_back(install); });
    // Unlike a close by the user, which answers false, this closes the offer without calling the
    // callback.
    dialogs.sessionEnded();
    EXPECT_EQ(dialogs.offer(), nullptr);
    EXPECT_TRUE(answers.empty()) << "the updater ended it: nobody answered";
    settle();
}

TEST_F(UpdateDialogsTest, OutsideTextIsBoundedAndTheTextsFollowTheLanguage)
{
    // The message may carry text from outside the program, so 5000 characters must come out as
    // 1000 at most.
    dialogs.showMessage(UpdateMessageKind::information, QString(5000, u'x'));
    ASSERT_NE(dialogs.message(), nullptr);
    EXPECT_LE(textOf(*dialogs.message(), "update.messageText").size(), 1000);
    settle();

    // The language is switched before the offer is built, so the checks below cover a newly made
    // dialog, not one already open.
    useLanguage(AppLanguagePreference::japanese);
    dialogs.offerUpdate(release(QStringLiteral("速くなりました。")), [](bool) {});
    ASSERT_NE(dialogs.offer(), nullptr);
    EXPECT_EQ(dialogs.offer()->windowTitle(), QStringLiteral("Vantrel — ソフトウェアアップデート"));
    EXPECT_EQ(textOf(*dialogs.offer(), "update.offerHeadline"),
              QStringLiteral("Vantrel 1.4.0 が利用できます（お使いのバージョンは 1.2 です）。"));
    EXPECT_EQ(part<QPushButton>(*dialogs.offer(), "update.install").text(), QStringLiteral("インストール"));
    EXPECT_EQ(part<QPushButton>(*dialogs.offer(), "update.later").text(), QStringLiteral("あとで"));
    dialogs.sessionEnded();
    settle();
}

} // namespace
} // namespace vantrel
