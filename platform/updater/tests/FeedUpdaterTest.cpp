/*
 * Drives FeedUpdater through whole sessions against a loopback HTTPS server, and its daily
 * schedule against a virtual clock. A Rig serves a feed and a package signed with a fresh key,
 * gives the updater a recording prompt and delegate, and runs a real event loop that their events
 * wake. Routes and recorder answers are set first; then the updater starts, a check runs and the
 * records are compared. The schedule tests use a ScheduleRig whose delegate refuses each check, so
 * counting its questions counts the attempts. The last test covers the stored defaults on their
 * own.
 */
#include "core/MemoryUserDefaults.h"
#include "core/PlaceholderText.h"
#include "core/runtime/VirtualClock.h"
#include "platform/updater/FeedUpdater.h"
#include "platform/updater/tests/TestHttpsServer.h"
#include "platform/updater/tests/UpdaterTestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Returned by the refusing delegate and expected back from the prompt word for word.
const QString refusalText = QStringLiteral("Wait for the window to finish moving, then try again.");

// Plays both delegate roles and logs its calls as short strings in order, so a test can compare a
// whole session with one vector.
class RecordingDelegate final : public UpdaterDelegate, public UpdaterUserDriverDelegate {
public:
    // Preset answers: with these values checks are allowed and a scheduled update is left to the
    // delegate.
    bool allow = true;
    bool gentleReminders = true;
    bool updaterShowsScheduled = false;
    std::vector<std::string> calls;
    std::function<void()> onEvent;

    std::optional<UpdateCheckRefusal> mayPerformCheck(UpdateCheckKind kind) override
    {
        // Logged before the answer is chosen, so refused checks are counted too.
        calls.push_back(std::string("mayPerformCheck ")
                        + (kind == UpdateCheckKind::background ? "background" : "user"));
        if (allow)
            return std::nullopt;
        return UpdateCheckRefusal{QStringLiteral("Vantrel.Update"), 1, refusalText};
    }
    bool supportsGentleScheduledUpdateReminders() const override { return gentleReminders; }
    bool shouldHandleShowingScheduledUpdate(const AvailableUpdate &update, bool) override
    {
        calls.push_back("shouldHandleShowingScheduledUpdate " + update.version.toStdString());
        return updaterShowsScheduled;
    }
    void willHandleShowingUpdate(bool handle, const AvailableUpdate &update, const UpdateUserState &state) override
    {
        // Gives entries such as "willHandleShowingUpdate updater 1.2.0 user": who shows the
        // update, its version and who asked for the check.
        calls.push_back(std::string("willHandleShowingUpdate ") + (handle ? "updater " : "delegate ")
                        + update.version.toStdString() + (state.userInitiated ? " user" : " scheduled"));
        // The entry must be logged by now, because the waiting test evaluates its condition inside
        // this call.
        wake();
    }
    void willFinishUpdateSession() override
    {
        calls.push_back("willFinishUpdateSession");
        wake();
    }

private:
    void wake()
    {
        // The schedule tests set no handler, and calling an empty std::function would throw.
        if (onEvent)
            onEvent();
    }
};

// Records what the user would see and keeps the callbacks it is handed, so tests can also use them
// late, after the session has ended.
class RecordingPrompt final : public UpdatePrompt {
public:
    // Three states: empty leaves the offer open, true installs it, false declines it.
    std::optional<bool> answerAtOnce; // otherwise the test answers through `answer`
    std::vector<AvailableUpdate> offers;
    std::function<void(bool)> answer;
    std::vector<std::pair<UpdateMessageKind, QString>> messages;
    // -1 until the first progress report; afterwards a total of -1 still means an unknown size.
    qint64 received = -1;
    qint64 total = -1;
    std::function<void()> cancel; // of the latest download
    int sessionsEnded = 0;
    std::function<void()> onEvent;
    std::function<void()> onDownloadStarted;
    std::function<void()> onProgress;

    void offerUpdate(const AvailableUpdate &update, std::function<void(bool)> reply) override
    {
        // The offer and its callback are stored before replying, since declining ends the session
        // inside reply() and the tests read both afterwards.
        offers.push_back(update);
        answer = reply;
        if (answerAtOnce)
            reply(*answerAtOnce);
        if (onEvent)
            onEvent();
    }
    void showDownloadStarted(std::function<void()> stop) override
    {
        // Stored before the hook runs, so the hook can already cancel.
        cancel = std::move(stop);
        if (onDownloadStarted)
            onDownloadStarted();
    }
    // Raises its own hook rather than onEvent, so pieces of a body do not wake a waiting test.
    void showDownloadProgress(qint64 r, qint64 t) override
    {
        received = r;
        total = t;
        if (onProgress)
            onProgress();
    }
    void sessionEnded() override { ++sessionsEnded; }
    void showMessage(UpdateMessageKind kind, const QString &text) override
    {
        messages.emplace_back(kind, text);
        if (onEvent)
            onEvent();
    }
    // Joins the error messages, each with a newline at its end; a test that compares this with
    // lastError() has to add that newline.
    QString errors() const
    {
        QString out;
        for (const auto &[kind, text] : messages)
            if (kind == UpdateMessageKind::error)
                out += text + u'\n';
        return out;
    }
};

// 22 bytes of text and 300,000 of filler, 300,022 in all, so tests can cut the transfer after 1000
// bytes or alter byte 1000 inside the filler.
const QByteArray payload = QByteArray("Vantrel 1.2.0 package\n") + QByteArray(300'000, 'p');

// One updater against a loopback HTTPS server, signing with a key made for the test.
struct Rig {
    TestHttpsServer server;
    // Counts connections, which lets a test prove that the target of a redirect to plain HTTP was
    // not contacted.
    PlainListener plain;
    SigningKeys keys = SigningKeys::generate();
    QTemporaryDir temporary;
    // A folder below the temporary one, which is removed with it; listing it before it exists
    // gives no files.
    QString downloadDirectory = temporary.filePath(QStringLiteral("updates"));
    RecordingDelegate delegate;
    RecordingPrompt prompt;
    MemoryUserDefaults defaults;
    VirtualClock clock;
    std::vector<std::pair<QString, QByteArray>> opened; // path and content when it was opened
    bool openSucceeds = true;
    UpdaterTexts::Translate translate; // empty: English
    // Declared after the prompt, delegate, defaults and clock it refers to: members are destroyed
    // in reverse order, so the updater goes first.
    std::unique_ptr<FeedUpdater> updater;
    Subscription sessionWatch;

    Rig()
    {
        // A proxy set on the machine could otherwise receive the requests meant for the loopback
        // server. The setting holds for the whole process.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        delegate.onEvent = [this] { wake(); };
        prompt.onEvent = [this] { wake(); };
    }

    // The ASSERT macros leave only this function, so a caller that needs the updater must check
    // that it was created.
    void start(const QString &feedPath = QStringLiteral("/feed.xml"), QString runningVersion = QStringLiteral("1.0.0"))
    {
        ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
        FeedUpdater::Settings settings;
        // The default running version 1.0.0 is older than the 1.2.0 and 2.0 the tests publish and
        // equal to their 1.0.
        settings.feedUrl = server.url(feedPath);
        settings.publicKey = keys.publicKey;
        settings.runningVersion = runningVersion;
        settings.downloadDirectory = downloadDirectory;
        // Makes the updater accept the test server's certificate; with the system's certificates
        // alone the connection is refused, as a later test shows.
        settings.tls = server.clientConfiguration();
        // Keeps the schedule out of these tests, so a check runs only when a test asks for one.
        settings.automaticChecksByDefault = false;
        // Shorter than the 30 seconds of waitFor(), so a stalled transfer ends with an error
        // before the wait gives up.
        settings.transferTimeoutMs = 20'000;
        FeedUpdater::Environment environment;
        environment.prompt = &prompt;
        environment.defaults = &defaults;
        environment.executor = &clock;
        // Reads the file at the moment of opening, which shows that it was complete under its
        // final name by then.
        environment.open = [this](const QString &path) {
            QFile file(path);
            opened.emplace_back(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            return openSucceeds;
        };
        environment.translate = translate;
        // One recorder fills both delegate parameters, so the calls of the two roles share one
        // ordered log.
        updater = std::make_unique<FeedUpdater>(settings, environment, delegate, delegate);
        // waitForSessionEnd() asks sessionInProgress(), so a change of that very value has to wake
        // the loop.
        sessionWatch = updater->subscribeSessionInProgress([this](bool) { wake(); });
        ASSERT_EQ(updater->start(), std::nullopt);
    }

    // A feed with one release, signed over `payload`, to download from `downloadPath`.
    QByteArray publishRelease(const QString &version, const QString &downloadPath, bool announceLength = true)
    {
        // The signature is made over payload whatever the route serves, so a test can pair a
        // genuine signature with other bytes. An unannounced length is passed as empty text.
        FeedItem item{version, QString::fromLatin1(server.url(downloadPath).toEncoded()),
                      QString::fromLatin1(keys.sign(payload).toBase64()),
                      announceLength ? QString::number(payload.size()) : QString(),
                      QStringLiteral("Vantrel %1").arg(version)};
        return feedXml({item});
    }

    // Serves that feed.
    void offerRelease(const QString &version, const QString &downloadPath, bool announceLength = true)
    {
        server.setRoute(QStringLiteral("/feed.xml"), {200, publishRelease(version, downloadPath, announceLength)});
    }
    void redirectToPlainHttp(const QString &path)
    {
        // Redirects to the same path on the plain listener, so the scheme and port differ but the
        // path does not.
        server.setRoute(path, {302, {}, {{"Location", plain.url(path).toEncoded()}}});
    }

    // Runs the event loop until done() holds at an updater event, or a generous time-out for
    // real loopback I/O passes.
    bool waitFor(const std::function<bool()> &done)
    {
        // Tested before the loop starts: if the condition already holds, there may be no further
        // event to wake it.
        if (done())
            return true;
        QEventLoop loop;
        // Refers to the loop and the condition of this call, so it must be cleared before
        // returning; a later event would otherwise reach a destroyed loop.
        m_wake = [&] {
            if (done())
                loop.quit();
        };
        // Tied to the loop object, so the timer is dropped with it and cannot fire into a later
        // wait.
        QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
        loop.exec();
        m_wake = nullptr;
        // Asked again because the loop also ends on the time-out; the result tells the two apart.
        return done();
    }
    bool waitForSessionEnd()
    {
        return waitFor([this] { return !updater->sessionInProgress(); });
    }
    // Starts, runs one user check that installs whatever is offered, and waits for its end.
    bool runInstallingCheck()
    {
        // Set ahead of the check, so the recorder accepts the offer from inside offerUpdate().
        prompt.answerAtOnce = true;
        start();
        // A failed assertion in start() returns here and not to the test, possibly before the
        // updater exists.
        if (!updater)
            return false;
        updater->checkForUpdates();
        return waitForSessionEnd();
    }

    QStringList keptFiles() const
    {
        // Hidden files are listed too, so a leftover under a dot name would not go unnoticed.
        return QDir(downloadDirectory).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    void wake()
    {
        // Outside waitFor() nothing is set, and events are merely recorded.
        if (m_wake)
            m_wake();
    }
    std::function<void()> m_wake;
};

} // namespace

TEST(FeedUpdaterTest, OffersTheNewestSignedReleaseAndOpensItOnlyAfterVerifying)
{
    Rig rig;
    // The newest release stands between two older ones, so taking simply the first or the last
    // item of the feed would fail.
    FeedItem older{QStringLiteral("0.9"), rig.server.url(QStringLiteral("/old.tar.gz")).toString(),
                   QString::fromLatin1(rig.keys.sign("old").toBase64()), QString(), QString()};
    // The tags in the title must come through unchanged, as the prompt gets plain text.
    FeedItem newest{QStringLiteral("1.2.0"), rig.server.url(QStringLiteral("/Vantrel-1.2.0.tar.gz")).toString(),
                    QString::fromLatin1(rig.keys.sign(payload).toBase64()), QString::number(payload.size()),
                    QStringLiteral("Vantrel 1.2.0 <b>bold</b>")};
    FeedItem between{QStringLiteral("1.1"), rig.server.url(QStringLiteral("/Vantrel-1.1.tar.gz")).toString(),
                     QString::fromLatin1(rig.keys.sign("1.1").toBase64()), QString(), QString()};
    rig.server.setRoute(QStringLiteral("/feed.xml"), {200, feedXml({older, newest, between})});
    rig.server.setRoute(QStringLiteral("/Vantrel-1.2.0.tar.gz"), {200, payload});
    rig.start();
    std::vector<bool> canCheck, session;
    // Subscribed after start(), so the lists hold the changes of this one session.
    const Subscription canCheckWatch = rig.updater->subscribeCanCheck([&](bool v) { canCheck.push_back(v); });
    const Subscription sessionWatch = rig.updater->subscribeSessionInProgress([&](bool v) { session.push_back(v); });
    EXPECT_TRUE(rig.updater->canCheck());

    rig.updater->checkForUpdates();
    // The session begins inside checkForUpdates(), before any event loop runs.
    EXPECT_TRUE(rig.updater->sessionInProgress());
    EXPECT_FALSE(rig.updater->canCheck());
    ASSERT_TRUE(rig.waitFor([&] { return !rig.prompt.offers.empty(); }));

    const AvailableUpdate &offer = rig.prompt.offers.front();
    EXPECT_EQ(offer.version, QStringLiteral("1.2.0"));
    EXPECT_EQ(offer.title, QStringLiteral("Vantrel 1.2.0 <b>bold</b>")) << "shown as plain text, never as markup";
    EXPECT_EQ(offer.length, payload.size());
    EXPECT_TRUE(rig.opened.empty());
    EXPECT_EQ(rig.server.requestCount(QStringLiteral("/Vantrel-1.2.0.tar.gz")), 0) << "nothing before the answer";

    rig.prompt.answer(true);
    ASSERT_TRUE(rig.waitForSessionEnd());

    // The errors are printed on failure, as they usually name the reason why nothing was opened.
    ASSERT_EQ(rig.opened.size(), 1u) << rig.prompt.errors().toStdString();
    EXPECT_EQ(rig.opened[0].first, QDir(rig.downloadDirectory).filePath(QStringLiteral("Vantrel-1.2.0.tar.gz")));
    EXPECT_EQ(rig.opened[0].second, payload);
    EXPECT_EQ(rig.keptFiles(), QStringList{QStringLiteral("Vantrel-1.2.0.tar.gz")}) << "no partial file left";
    // The last progress report must cover the whole body and not stop at the piece before.
    EXPECT_EQ(rig.prompt.received, payload.size());
    EXPECT_EQ(rig.prompt.total, payload.size());
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].first, UpdateMessageKind::information);
    EXPECT_TRUE(rig.prompt.messages[0].second.contains(QStringLiteral("verified and opened")));

    // There is no shouldHandleShowingScheduledUpdate entry: a check the user asked for is shown
    // without that question.
    const std::vector<std::string> calls = {"mayPerformCheck user", "willHandleShowingUpdate updater 1.2.0 user",
                                            "willFinishUpdateSession"};
    EXPECT_EQ(rig.delegate.calls, calls);
    EXPECT_EQ(session, (std::vector<bool>{true, false}));
    EXPECT_EQ(canCheck, (std::vector<bool>{false, true}));
    EXPECT_TRUE(rig.updater->canCheck());
    EXPECT_TRUE(UpdaterDefaults::lastCheck(rig.defaults).has_value()) << "a check is remembered";
}

TEST(FeedUpdaterTest, SaysSoWhenTheRunningVersionIsTheNewest)
{
    Rig rig;
    // The feed says 1.0 and the program runs 1.0.0. They count as equal once trailing zeros are
    // dropped, so nothing may be offered.
    rig.offerRelease(QStringLiteral("1.0"), QStringLiteral("/pkg"));
    rig.start();
    rig.updater->checkForUpdates();
    ASSERT_TRUE(rig.waitForSessionEnd());
    EXPECT_TRUE(rig.prompt.offers.empty());
    ASSERT_EQ(rig.prompt.messages.size(), 1u);
    EXPECT_EQ(rig.prompt.messages[0].first, UpdateMessageKind::information);
    EXPECT_TRUE(rig.prompt.messages[0].second.contains(QStringLiteral("1.0.0 is the newest version")));
    EXPECT_EQ(rig.server.requestCount(QStringLiteral("/pkg")), 0);
}

TEST(FeedUpdaterTest, DecliningDownloadsNothingAndALateAnswerDoesNothing)
{
    Rig rig;
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
    rig.server.setRoute(QStringLiteral("/pkg"), {200, payload});
    // Declines inside offerUpdate(), so the session can end without a download.
    rig.prompt.answerAtOnce = false;
    rig.start();
    rig.updater->checkForUpdates();
    ASSERT_TRUE(rig.waitForSessionEnd());
    ASSERT_EQ(rig.prompt.offers.size(), 1u);

    // The recorder still holds the callback of the finished session; accepting now must not start
    // a transfer.
    rig.prompt.answer(true); // the session is over
    EXPECT_FALSE(rig.updater->sessionInProgress());
    EXPECT_EQ(rig.server.requestCount(QStringLiteral("/pkg")), 0);
    EXPECT_TRUE(rig.opened.empty());
    EXPECT_TRUE(rig.keptFiles().empty());
}

TEST(FeedUpdaterTest, RefusesAndDeletesADownloadThatDoesNotVerify)
{
    // What the server sends in place of the signed payload, and whether the feed states the
    // payload's size.
    struct Row {
        const char *name;
        QByteArray served;
        bool announceLength;
        const char *reason;
    };
    QByteArray tampered = payload;
    // Lies in the filler and leaves the size at 300,022 bytes, so only the signature can tell the
    // difference.
    tampered[1000] = 'X';
    // The row with an extra byte leaves the size unannounced; with an announced size the limit
    // would stop the transfer before the signature was checked.
    const Row rows[] = {
        {"one byte changed", tampered, true, "not signed with Vantrel's key"},
        {"one byte more, size unannounced", payload + 'X', false, "not signed with Vantrel's key"},
        {"another file", QByteArray("#!/bin/sh\nrm -rf ~\n"), false, "not signed with Vantrel's key"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.offerRelease(QStringLiteral("1.2.0"), QStringLiteral("/Vantrel-1.2.0.tar.gz"), row.announceLength);
        rig.server.setRoute(QStringLiteral("/Vantrel-1.2.0.tar.gz"), {200, row.served});
        ASSERT_TRUE(rig.runInstallingCheck());

        // The file was really fetched, so the refusal came after the download and not before it.
        EXPECT_EQ(rig.server.requestCount(QStringLiteral("/Vantrel-1.2.0.tar.gz")), 1);
        EXPECT_TRUE(rig.opened.empty());
        EXPECT_TRUE(rig.keptFiles().empty()) << rig.keptFiles().join(u' ').toStdString();
        EXPECT_TRUE(rig.prompt.errors().contains(QString::fromUtf8(row.reason))) << rig.prompt.errors().toStdString();
        // The user is told that the file was removed, which the empty folder confirms.
        EXPECT_TRUE(rig.prompt.errors().contains(QStringLiteral("deleted")));
    }
}

TEST(FeedUpdaterTest, BadFeedsAndTransfersEndWithAMessageAndNothingOpenedOrKept)
{
    // Each row prepares the routes of a new Rig and names a part of the error text it expects.
    struct Row {
        const char *name;
        std::function<void(Rig &)> serve;
        const char *reason;
    };
    // Ten spaces over the limit inside well-formed XML, so the size alone can be the reason for
    // refusing it.
    const QByteArray huge = QByteArray("<rss><channel>") + QByteArray(UpdateFeed::maximumFeedBytes + 10, ' ')
                            + QByteArray("</channel></rss>");
    // clang-format off
    const Row rows[] = {
        {"not XML",
         [](Rig &r) { r.server.setRoute(QStringLiteral("/feed.xml"), {200, "<<<this is no feed>>>"}); },
         "not valid XML"},
        {"truncated document",
         [](Rig &r) {
             // Half the feed served as a complete HTTP response: the transfer succeeds and the XML
             // reader finds the early end.
             const QByteArray feed = r.publishRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
             r.server.setRoute(QStringLiteral("/feed.xml"), {200, feed.left(feed.size() / 2)});
         },
         "cut off"},
        {"connection cut during the feed",
         [](Rig &r) {
             // The counterpart on the HTTP level: the response breaks off after 100 bytes, so the
             // transfer fails before any XML is judged.
             TestHttpsServer::Response response{200, r.publishRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"))};
             response.sendOnly = 100;
             r.server.setRoute(QStringLiteral("/feed.xml"), response);
         },
         "Could not check for updates. The connection closed before all data arrived."},
        {"huge feed with its length announced",
         [&](Rig &r) { r.server.setRoute(QStringLiteral("/feed.xml"), {200, huge}); }, "larger than the allowed"},
        {"huge feed without a length",
         [&](Rig &r) {
             TestHttpsServer::Response response{200, huge};
             // Without an announced length the limit can only be applied to the bytes as they
             // arrive.
             response.withLength = false;
             r.server.setRoute(QStringLiteral("/feed.xml"), response);
         },
         "larger than the allowed"},
        {"versions that do not parse",
         [](Rig &r) {
             // Address and signature are in order, so the version is what the feed is refused for.
             FeedItem item{QStringLiteral("latest"), r.server.url(QStringLiteral("/pkg")).toString(),
                           QString::fromLatin1(r.keys.sign(payload).toBase64()), QString(), QString()};
             r.server.setRoute(QStringLiteral("/feed.xml"), {200, feedXml({item})});
         },
         "version that cannot be read: \"latest\""},
        {"feed redirected to plain HTTP",
         [](Rig &r) {
             r.redirectToPlainHttp(QStringLiteral("/feed.xml"));
         },
         "not secure (https)"},
        {"download redirected to plain HTTP",
         [](Rig &r) {
             // The feed arrives normally; the rule on redirects has to hold for the second
             // transfer as well.
             r.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
             r.redirectToPlainHttp(QStringLiteral("/pkg"));
         },
         "not secure (https)"},
        {"download larger than announced",
         [](Rig &r) {
             r.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
             // 600,044 bytes arrive where the feed announced 300,022, so the announced size acts
             // as the limit.
             r.server.setRoute(QStringLiteral("/pkg"), {200, payload + payload});
         },
         "larger than the allowed"},
        {"connection cut during the download",
         [](Rig &r) {
             // The feed gives no size here, so the break has to be noticed from the HTTP transfer
             // itself.
             r.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"), false);
             TestHttpsServer::Response response{200, payload};
             response.sendOnly = 1000;
             r.server.setRoute(QStringLiteral("/pkg"), response);
         },
         "could not be downloaded. The connection closed before all data arrived."},
        {"feed missing", [](Rig &) {}, "HTTP status 404"},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        // The routes have to be in place before the check runs; the last row sets none and so gets
        // a 404.
        row.serve(rig);
        ASSERT_TRUE(rig.runInstallingCheck());

        EXPECT_TRUE(rig.prompt.errors().contains(QString::fromUtf8(row.reason))) << rig.prompt.errors().toStdString();
        // errors() ends each message with a newline. Equality also proves that exactly one error
        // was shown and that it is the one kept for diagnostics.
        EXPECT_EQ(rig.updater->lastError() + u'\n', rig.prompt.errors());
        EXPECT_TRUE(rig.opened.empty());
        EXPECT_TRUE(rig.keptFiles().empty()) << rig.keptFiles().join(u' ').toStdString();
        EXPECT_EQ(rig.plain.connectionCount(), 0) << "the plain-HTTP address is never contacted";
        EXPECT_TRUE(rig.updater->canCheck()) << "a failed session ends";
    }
}

TEST(FeedUpdaterTest, MessagesComeThroughTheTranslationHookWithTheirPartsFilledIn)
{
    // A few entries of a Japanese table in place of the program's translations.
    const std::map<QString, QString> japanese = {
        {"Could not check for updates. %1$@", "アップデートを確認できませんでした。%1$@"},
        {"The connection closed before all data arrived.", "すべてのデータを受信する前に接続が切断されました。"},
        {"The update feed ends too early; it may have been cut off.",
         "アップデートフィードが途中で終わっています。一部が欠けている可能性があります。"},
        {"Vantrel %1$@ is the newest version.", "Vantrel %1$@ は最新バージョンです。"},
        {"The running version \"%1$@\" cannot be read.", "実行中のバージョン「%1$@」を読み取れません。"},
    };
    // Collects every key without an entry in the table; it must still be empty at the end.
    QStringList untranslated;
    const UpdaterTexts::Translate translate = [&](const QString &key, const QStringList &arguments) {
        const auto it = japanese.find(key);
        if (it == japanese.end())
            untranslated.append(key);
        // An unknown key falls back to its English text, so the message stays readable when the
        // test fails.
        return fillPlaceholders(it != japanese.end() ? it->second : key, arguments);
    };

    // A whole expected message in Japanese, compared exactly together with its kind.
    struct Row {
        const char *name;
        std::function<void(Rig &)> serve;
        UpdateMessageKind kind;
        QString message;
    };
    const Row rows[] = {
        {"newest", [](Rig &r) { r.offerRelease(QStringLiteral("1.0"), QStringLiteral("/pkg")); },
         UpdateMessageKind::information, QStringLiteral("Vantrel 1.0.0 は最新バージョンです。")},
        {"connection cut",
         [](Rig &r) {
             TestHttpsServer::Response response{200, r.publishRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"))};
             response.sendOnly = 100;
             r.server.setRoute(QStringLiteral("/feed.xml"), response);
         },
         UpdateMessageKind::error,
         QStringLiteral("アップデートを確認できませんでした。すべてのデータを受信する前に接続が切断されました。")},
        {"truncated feed",
         [](Rig &r) {
             const QByteArray feed = r.publishRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
             r.server.setRoute(QStringLiteral("/feed.xml"), {200, feed.left(feed.size() / 2)});
         },
         UpdateMessageKind::error,
         QStringLiteral("アップデートを確認できませんでした。アップデートフィードが途中で終わっています。"
                        "一部が欠けている可能性があります。")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        // Must be set before start(), which copies it into the updater's environment.
        rig.translate = translate;
        row.serve(rig);
        rig.start();
        rig.updater->checkForUpdates();
        ASSERT_TRUE(rig.waitForSessionEnd());
        ASSERT_EQ(rig.prompt.messages.size(), 1u);
        // In the error rows the reason is translated on its own and then put into the "%1$@" of
        // the outer sentence, so both parts must be Japanese.
        EXPECT_EQ(rig.prompt.messages[0], std::make_pair(row.kind, row.message));
    }

    Rig rig;
    FeedUpdater::Settings settings;
    settings.feedUrl = QUrl(QStringLiteral("https://updates.example/feed.xml"));
    settings.publicKey = rig.keys.publicKey;
    // Looks like a placeholder on purpose: filling the message again after inserting this text
    // would replace part of it.
    settings.runningVersion = QStringLiteral("%1$@ dev");
    settings.downloadDirectory = rig.downloadDirectory;
    const auto open = [](const QString &) { return true; };
    // The empty fourth entry is the wall clock, which only the schedule tests supply.
    FeedUpdater updater(settings, {&rig.prompt, &rig.defaults, &rig.clock, {}, open, translate}, rig.delegate,
                        rig.delegate);
    EXPECT_EQ(updater.start(), QStringLiteral("実行中のバージョン「%1$@ dev」を読み取れません。"))
        << "an argument is never read as a placeholder";
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'\n').toStdString();
}

TEST(FeedUpdaterTest, AServerTheTestDoesNotTrustIsRefused)
{
    Rig rig;
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
    // Set up by hand because Rig::start() would install the configuration that accepts the test
    // server.
    FeedUpdater::Settings settings;
    settings.feedUrl = rig.server.url(QStringLiteral("/feed.xml"));
    settings.publicKey = rig.keys.publicKey;
    settings.runningVersion = QStringLiteral("1.0");
    settings.downloadDirectory = rig.downloadDirectory;
    settings.automaticChecksByDefault = false; // and no tls: the system's certificates only
    FeedUpdater updater(settings,
                        {&rig.prompt, &rig.defaults, &rig.clock, {}, [](const QString &) { return true; }, {}},
                        rig.delegate, rig.delegate);
    ASSERT_EQ(updater.start(), std::nullopt);
    // The Rig watches only its own updater, so this one's session changes are passed to the same
    // wake-up through the prompt's hook.
    const Subscription watch = updater.subscribeSessionInProgress([&](bool) { rig.prompt.onEvent(); });
    updater.checkForUpdates();
    // Uses waitFor() directly, since waitForSessionEnd() would ask the Rig's updater, which was
    // not created here.
    ASSERT_TRUE(rig.waitFor([&] { return !updater.sessionInProgress(); }));
    EXPECT_TRUE(rig.prompt.errors().contains(QStringLiteral("certificate could not be verified")))
        << rig.prompt.errors().toStdString();
    EXPECT_TRUE(rig.prompt.offers.empty());
}

TEST(FeedUpdaterTest, FollowsRedirectsThatStayOnHttps)
{
    Rig rig;
    // The feed's redirect gives a full address, the package's below only a path, so both forms of
    // Location are followed.
    rig.server.setRoute(QStringLiteral("/feed.xml"),
                        {302, "moved", {{"Location", rig.server.url(QStringLiteral("/v2/feed.xml")).toEncoded()}}});
    rig.server.setRoute(QStringLiteral("/v2/feed.xml"),
                        {200, rig.publishRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"))});
    rig.server.setRoute(QStringLiteral("/pkg"), {302, {}, {{"Location", "/mirror/Vantrel-2.0.deb"}}});
    rig.server.setRoute(QStringLiteral("/mirror/Vantrel-2.0.deb"), {200, payload});
    ASSERT_TRUE(rig.runInstallingCheck());
    ASSERT_EQ(rig.opened.size(), 1u) << rig.prompt.errors().toStdString();
    EXPECT_EQ(rig.opened[0].second, payload);
    // The name comes from "/pkg" in the feed and not from the ".deb" file the redirect led to.
    EXPECT_TRUE(rig.opened[0].first.endsWith(QStringLiteral("/pkg"))) << "named after the address in the feed";
}

TEST(FeedUpdaterTest, TakesTheDownloadByteForByteWhateverItsEncodingHeaderSays)
{
    Rig rig;
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/Vantrel-2.0.tar.gz"));
    // The payload is not gzip data, and its signature covers the bytes as served; decoding them on
    // arrival would fail or change them.
    rig.server.setRoute(QStringLiteral("/Vantrel-2.0.tar.gz"), {200, payload, {{"Content-Encoding", "gzip"}}});
    ASSERT_TRUE(rig.runInstallingCheck());
    ASSERT_EQ(rig.opened.size(), 1u) << rig.prompt.errors().toStdString();
    EXPECT_EQ(rig.opened[0].second, payload);
}

TEST(FeedUpdaterTest, KeepsAVerifiedDownloadThatCouldNotBeOpened)
{
    Rig rig;
    // The last part of the path decodes to "../../x.deb", which would leave the folder if it were
    // used as a file name unchanged.
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/a%20b/..%2F..%2Fx.deb"));
    rig.server.setRoute(QStringLiteral("/a%20b/..%2F..%2Fx.deb"), {200, payload});
    rig.openSucceeds = false;
    ASSERT_TRUE(rig.runInstallingCheck());
    ASSERT_EQ(rig.opened.size(), 1u) << rig.prompt.errors().toStdString();
    EXPECT_EQ(QFileInfo(rig.opened[0].first).dir().absolutePath(), QDir(rig.downloadDirectory).absolutePath())
        << "an address cannot steer the file out of the download folder";
    EXPECT_TRUE(rig.prompt.errors().contains(QStringLiteral("could not be opened")));
    // The file passed its signature check, so a failed opening does not delete it.
    EXPECT_EQ(rig.keptFiles().size(), 1);
}

TEST(FeedUpdaterTest, RefusedChecksFetchNothing)
{
    Rig rig;
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
    rig.delegate.allow = false;
    rig.start();

    // The background check comes first, so a message it caused would show up as a second entry
    // below.
    rig.updater->checkForUpdatesInBackground();
    rig.updater->checkForUpdates();
    // Checked without waiting: the refusal is decided inside the call.
    EXPECT_FALSE(rig.updater->sessionInProgress());
    const std::vector<std::string> calls = {"mayPerformCheck background", "mayPerformCheck user"};
    EXPECT_EQ(rig.delegate.calls, calls);
    ASSERT_EQ(rig.prompt.messages.size(), 1u) << "only the user's own check explains the refusal";
    EXPECT_EQ(rig.prompt.messages[0], std::make_pair(UpdateMessageKind::error, refusalText));
    EXPECT_EQ(rig.server.requestCount(QStringLiteral("/feed.xml")), 0);
    // A refused check leaves no time behind, so it does not count as a check made.
    EXPECT_FALSE(UpdaterDefaults::lastCheck(rig.defaults).has_value());
}

TEST(FeedUpdaterTest, AScheduledUpdateWaitsForTheDelegateUntilAUserCheckShowsIt)
{
    Rig rig;
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
    rig.start();
    rig.updater->checkForUpdatesInBackground();
    // Waits on the delegate's log, because the prompt gets no event while the delegate holds the
    // update.
    ASSERT_TRUE(rig.waitFor([&] { return rig.delegate.calls.size() >= 3; }));

    std::vector<std::string> calls = {"mayPerformCheck background", "shouldHandleShowingScheduledUpdate 2.0",
                                      "willHandleShowingUpdate delegate 2.0 scheduled"};
    EXPECT_EQ(rig.delegate.calls, calls);
    EXPECT_TRUE(rig.prompt.offers.empty());
    EXPECT_TRUE(rig.updater->sessionInProgress());
    EXPECT_TRUE(rig.updater->canCheck()) << "a user check can bring the waiting update up";

    // Leaves no entry in the log, as the comparison at the end shows: a running session drops it
    // before the delegate is asked.
    rig.updater->checkForUpdatesInBackground(); // busy: ignored
    rig.updater->checkForUpdates();
    // The offer appears inside the call, since the release is already known from the background
    // check.
    ASSERT_EQ(rig.prompt.offers.size(), 1u);
    EXPECT_EQ(rig.prompt.offers[0].version, QStringLiteral("2.0"));
    EXPECT_FALSE(rig.updater->canCheck());
    rig.prompt.answer(false);

    calls.insert(calls.end(),
                 {"mayPerformCheck user", "willHandleShowingUpdate updater 2.0 user", "willFinishUpdateSession"});
    EXPECT_EQ(rig.delegate.calls, calls);
    EXPECT_FALSE(rig.updater->sessionInProgress());
    // One request for both checks: the user's check reused the waiting release instead of fetching
    // the feed again.
    EXPECT_EQ(rig.server.requestCount(QStringLiteral("/feed.xml")), 1);
}

TEST(FeedUpdaterTest, ScheduledUpdatesAreShownAtOnceWithoutGentleReminders)
{
    // Two ways to the same result: a delegate without gentle reminders, and one that has them but
    // leaves the showing to the updater.
    for (const bool gentle : {false, true}) {
        SCOPED_TRACE(gentle ? "the delegate lets the updater show it" : "no gentle reminders");
        Rig rig;
        rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
        rig.delegate.gentleReminders = gentle;
        rig.delegate.updaterShowsScheduled = true;
        rig.start();
        rig.updater->checkForUpdatesInBackground();
        ASSERT_TRUE(rig.waitFor([&] { return !rig.prompt.offers.empty(); }));
        // Still marked as scheduled, although the updater itself shows it.
        EXPECT_EQ(rig.delegate.calls.back(), "willHandleShowingUpdate updater 2.0 scheduled");
        rig.prompt.answer(false);
        EXPECT_FALSE(rig.updater->sessionInProgress());
    }
}

TEST(FeedUpdaterTest, QuietBackgroundFailuresAreKeptForDiagnostics)
{
    Rig rig;
    rig.server.setRoute(QStringLiteral("/feed.xml"), {200, "not a feed"});
    rig.start();
    rig.updater->checkForUpdatesInBackground();
    ASSERT_TRUE(rig.waitForSessionEnd());
    // Nobody asked for this check, so the error is not shown and can be read only through
    // lastError().
    EXPECT_TRUE(rig.prompt.messages.empty());
    EXPECT_TRUE(rig.updater->lastError().contains(QStringLiteral("not valid XML")));
    EXPECT_EQ(rig.delegate.calls.back(), "willFinishUpdateSession");
}

TEST(FeedUpdaterTest, CancellingADownloadEndsTheSessionQuietlyAndKeepsNothing)
{
    Rig rig;
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
    // Sends 1000 of 300,022 bytes and keeps the connection open, so the transfer cannot finish by
    // itself before the cancel.
    TestHttpsServer::Response stalled{200, payload};
    stalled.sendOnly = 1000; // part of the body, then nothing more
    stalled.holdOpen = true;
    rig.server.setRoute(QStringLiteral("/pkg"), stalled);
    rig.start();
    rig.updater->checkForUpdates();
    ASSERT_TRUE(rig.waitFor([&] { return !rig.prompt.offers.empty(); }));
    // Cancelled from inside the first progress notice, as a prompt's button press could arrive.
    bool cancelled = false;
    rig.prompt.onProgress = [&] {
        // The flag limits this to one cancel, since further progress reports could follow.
        if (!cancelled && rig.prompt.cancel) {
            cancelled = true;
            rig.prompt.cancel();
        }
    };
    rig.prompt.answer(true);
    // Already set here because the download starts inside answer(true), before the event loop runs
    // again.
    ASSERT_TRUE(rig.prompt.cancel) << "the prompt can stop the download";
    ASSERT_TRUE(rig.waitForSessionEnd());
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(rig.opened.empty());
    EXPECT_TRUE(rig.keptFiles().empty()) << "the partial file is deleted";
    // Also shows that the cancel ended the session: the 20-second transfer time-out would have
    // left an error message.
    EXPECT_TRUE(rig.prompt.messages.empty()) << "the user stopped it: nothing to tell";
    EXPECT_EQ(rig.prompt.sessionsEnded, 1);
    EXPECT_TRUE(rig.updater->canCheck());
    rig.prompt.cancel(); // a late cancel does nothing
    EXPECT_FALSE(rig.updater->sessionInProgress());
}

TEST(FeedUpdaterTest, DestroyingTheUpdaterMidDownloadRemovesThePartialFile)
{
    Rig rig;
    rig.offerRelease(QStringLiteral("2.0"), QStringLiteral("/pkg"));
    TestHttpsServer::Response stalled{200, payload};
    // With no body at all and no event loop run after the answer, the partial file is still there
    // when the updater is destroyed.
    stalled.sendOnly = 0; // headers only, then the connection closes
    rig.server.setRoute(QStringLiteral("/pkg"), stalled);
    rig.start();
    rig.updater->checkForUpdates();
    ASSERT_TRUE(rig.waitFor([&] { return !rig.prompt.offers.empty(); }));
    rig.prompt.answer(true);
    // The partial file is created as soon as the answer is given, under the final name plus
    // ".part".
    EXPECT_EQ(rig.keptFiles(), QStringList{QStringLiteral("pkg.part")});
    // A copy of the callback that is called after the updater has been destroyed.
    const auto answer = rig.prompt.answer;
    rig.updater.reset();
    EXPECT_TRUE(rig.keptFiles().empty());
    answer(true); // a late answer after the updater is gone does nothing
}

TEST(FeedUpdaterTest, StartRefusesUnsafeSettings)
{
    Rig rig;
    // Starts from settings that are valid and lets the caller spoil one, so the error can be
    // traced to that change. An empty result means start() succeeded.
    const auto startWith = [&](const std::function<void(FeedUpdater::Settings &)> &change) {
        FeedUpdater::Settings settings;
        settings.feedUrl = QUrl(QStringLiteral("https://updates.example/feed.xml"));
        settings.publicKey = rig.keys.publicKey;
        settings.runningVersion = QStringLiteral("1.0");
        settings.downloadDirectory = rig.downloadDirectory;
        change(settings);
        const auto open = [](const QString &) { return true; };
        FeedUpdater updater(settings, {&rig.prompt, &rig.defaults, &rig.clock, {}, open, {}}, rig.delegate,
                            rig.delegate);
        const auto error = updater.start();
        // Checks are possible exactly when start() reported no error.
        EXPECT_EQ(updater.canCheck(), !error);
        return error.value_or(QString());
    };
    // The unchanged settings must pass first; otherwise the failures below would prove nothing.
    EXPECT_EQ(startWith([](FeedUpdater::Settings &) {}), QString());
    EXPECT_TRUE(startWith([](auto &s) {
                    s.feedUrl = QUrl(QStringLiteral("http://updates.example/feed.xml"));
                }).contains(QStringLiteral("https")));
    // Leaves 31 bytes, one short of an Ed25519 public key.
    EXPECT_TRUE(startWith([](auto &s) { s.publicKey.chop(1); }).contains(QStringLiteral("32 bytes")));
    EXPECT_TRUE(startWith([](auto &s) { s.runningVersion = QStringLiteral("dev"); }).contains(QStringLiteral("dev")));
    // Starting, whether it works or fails, asks the delegate nothing.
    EXPECT_TRUE(rig.delegate.calls.empty());
}

TEST(FeedUpdaterTest, SettingsForAValidatedConfigurationCarryTheDecodedKey)
{
    const SigningKeys keys = SigningKeys::generate();
    // The configuration holds the key as Base64 text; the settings must carry the 32 raw bytes.
    const UpdateConfiguration configuration(QStringLiteral("https://updates.example/releases.xml"),
                                            QString::fromLatin1(keys.publicKey.toBase64()));
    const FeedUpdater::Settings settings = FeedUpdater::settingsFor(configuration, QStringLiteral("1.4"));
    EXPECT_EQ(settings.feedUrl, QUrl(QStringLiteral("https://updates.example/releases.xml")));
    EXPECT_EQ(settings.publicKey, keys.publicKey);
    EXPECT_EQ(settings.runningVersion, QStringLiteral("1.4"));
    EXPECT_TRUE(settings.downloadDirectory.endsWith(QStringLiteral("/updates")));
    EXPECT_FALSE(settings.tls) << "the system's trusted certificates";
}

namespace {

// An updater whose automatic schedule runs on the virtual clock, with a wall clock that follows
// it; every check is refused, so nothing is ever fetched.
struct ScheduleRig {
    // Declared before startTime, whose initializer reads it; members are initialized in the order
    // they are declared.
    VirtualClock clock;
    const QDateTime epoch = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const double startTime = clock.now();
    RecordingDelegate delegate;
    RecordingPrompt prompt;
    MemoryUserDefaults defaults;

    // A refused check ends at the delegate, which keeps the network out of these tests.
    ScheduleRig() { delegate.allow = false; }

    // The virtual clock counts seconds and addMSecs() takes milliseconds: 14 hours after the
    // start, 50,400 s become 50,400,000 ms and the time is 02:00 the next day.
    QDateTime wallNow() const { return epoch.addMSecs(qint64((clock.now() - startTime) * 1000)); }

    // Each call builds a new updater on the same defaults and clock, as if the program had been
    // started again.
    std::unique_ptr<FeedUpdater> make()
    {
        FeedUpdater::Settings settings;
        settings.feedUrl = QUrl(QStringLiteral("https://updates.example/feed.xml"));
        // Has the right length for start(); no signature is checked in these tests, so its content
        // does not matter.
        settings.publicKey = QByteArray(32, 'k');
        settings.runningVersion = QStringLiteral("1.0");
        settings.downloadDirectory = QStringLiteral("/nonexistent");
        return std::make_unique<FeedUpdater>(
            settings,
            FeedUpdater::Environment{
                &prompt, &defaults, &clock, [this] { return wallNow(); }, [](const QString &) { return true; }, {}},
            delegate, delegate);
    }

    long backgroundChecks() const
    {
        // Counts attempts, as the delegate logs its question before it refuses.
        return std::count(delegate.calls.begin(), delegate.calls.end(), "mayPerformCheck background");
    }
};

} // namespace

TEST(FeedUpdaterScheduleTest, ChecksAtMostDailyAndRemembersTheSetting)
{
    ScheduleRig rig;
    VirtualClock &clock = rig.clock;

    // Checked ten hours ago in an earlier run: the next check is due in fourteen hours.
    UpdaterDefaults::setLastCheck(rig.defaults, rig.epoch.addSecs(-10 * 3600));
    auto updater = rig.make();
    EXPECT_TRUE(updater->automaticallyChecks()) << "on until the user chooses";
    // Runs whatever is already due, to show that building the updater schedules no check.
    clock.runUntilIdle();
    EXPECT_EQ(rig.backgroundChecks(), 0) << "nothing before start()";
    ASSERT_EQ(updater->start(), std::nullopt);
    // One second short of the 14 hours that remain of the day; the next step of one second reaches
    // the due time exactly.
    clock.advanceBy(14 * 3600 - 1);
    EXPECT_EQ(rig.backgroundChecks(), 0);
    clock.advanceBy(1);
    EXPECT_EQ(rig.backgroundChecks(), 1);
    // Refused, so nothing was recorded; still the next attempt waits a whole day.
    clock.advanceBy(FeedUpdater::checkInterval - 1);
    EXPECT_EQ(rig.backgroundChecks(), 1);
    clock.advanceBy(1);
    EXPECT_EQ(rig.backgroundChecks(), 2);

    // A check recorded in between (another run, or a check the user asked for) moves the schedule.
    clock.advanceBy(3600);
    // Recorded an hour after the last attempt, so the timer set for that attempt would come an
    // hour too early.
    UpdaterDefaults::setLastCheck(rig.defaults, rig.wallNow());
    clock.advanceBy(FeedUpdater::checkInterval - 1);
    // The old due time has passed by now without a check: the recorded time was read again.
    EXPECT_EQ(rig.backgroundChecks(), 2);
    // A full hour and not one second, so the test does not depend on the exact moment at which the
    // check is made up.
    clock.advanceBy(3600);
    EXPECT_EQ(rig.backgroundChecks(), 3);

    // Switched off: no more checks, and the choice outlives the updater.
    std::vector<bool> changes;
    Subscription watch = updater->subscribeAutomaticallyChecks([&](bool v) { changes.push_back(v); });
    // Called twice with the same value; the second call must not notify.
    updater->setAutomaticallyChecks(false);
    updater->setAutomaticallyChecks(false);
    EXPECT_EQ(changes, std::vector<bool>{false}) << "only changes are told";
    watch.reset();
    clock.advanceBy(10 * FeedUpdater::checkInterval);
    EXPECT_EQ(rig.backgroundChecks(), 3);
    // Switching off removes the timer itself instead of letting it fire and do nothing.
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
    // The new updater reads the stored choice; the old one is destroyed once the new one has been
    // built.
    updater = rig.make();
    EXPECT_FALSE(updater->automaticallyChecks());
    ASSERT_EQ(updater->start(), std::nullopt);
    clock.advanceBy(10 * FeedUpdater::checkInterval);
    EXPECT_EQ(rig.backgroundChecks(), 3);

    // Switched on again with the last check long past: due at once.
    updater->setAutomaticallyChecks(true);
    // Runs due work without moving the time forward, so the check must have been due at the moment
    // of switching on.
    clock.runUntilIdle();
    EXPECT_EQ(rig.backgroundChecks(), 4);
    EXPECT_EQ(UpdaterDefaults::automaticChecks(rig.defaults), true);
}

TEST(FeedUpdaterScheduleTest, AClockThatWentBackWaitsOneIntervalNotForever)
{
    ScheduleRig rig;
    // A time three years ahead; waiting until one day after it would stop the checks for all that
    // time.
    UpdaterDefaults::setLastCheck(rig.defaults, rig.epoch.addYears(3)); // the clock was set far ahead then
    auto updater = rig.make();
    ASSERT_EQ(updater->start(), std::nullopt);
    // The wait is counted from now: nothing one second before the interval is over, one check when
    // it is.
    rig.clock.advanceBy(FeedUpdater::checkInterval - 1);
    EXPECT_EQ(rig.backgroundChecks(), 0);
    rig.clock.advanceBy(1);
    EXPECT_EQ(rig.backgroundChecks(), 1);
}

TEST(UpdaterDefaultsTest, ValuesThatDoNotReadCountAsAbsent)
{
    MemoryUserDefaults defaults;
    // Nothing stored yet, which must not read as false: the updater applies its own default to an
    // absent value.
    EXPECT_EQ(UpdaterDefaults::automaticChecks(defaults), std::nullopt);
    UpdaterDefaults::setAutomaticChecks(defaults, false);
    EXPECT_EQ(defaults.string(UpdaterDefaults::automaticChecksKey), QStringLiteral("false"));
    EXPECT_EQ(UpdaterDefaults::automaticChecks(defaults), false);
    defaults.setString(UpdaterDefaults::automaticChecksKey, QStringLiteral("yes"));
    EXPECT_EQ(UpdaterDefaults::automaticChecks(defaults), std::nullopt);
    // The right word stored as a list is of another kind, so it does not count either.
    defaults.setStringList(UpdaterDefaults::automaticChecksKey, {QStringLiteral("true")});
    EXPECT_EQ(UpdaterDefaults::automaticChecks(defaults), std::nullopt);

    defaults.setString(UpdaterDefaults::lastCheckKey, QStringLiteral("yesterday"));
    EXPECT_EQ(UpdaterDefaults::lastCheck(defaults), std::nullopt);
    // The 678 milliseconds show that the stored text keeps fractions of a second.
    const QDateTime when = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    UpdaterDefaults::setLastCheck(defaults, when);
    EXPECT_EQ(UpdaterDefaults::lastCheck(defaults), when);
}
