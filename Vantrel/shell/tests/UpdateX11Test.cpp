// Updates end to end: the program, built with a release feed on a loopback HTTPS server of the
// test's own, offers a newer signed release, downloads and verifies it, and hands it to a stand-in
// of the desktop's default handler (which only records the file: nothing downloaded is run).
#include "core/SettingsFileUserDefaults.h"
#include "platform/updater/UpdateFeed.h"
#include "platform/updater/UpdaterDefaults.h"
#include "Vantrel/shell/tests/ProgramOnTrayDesktop.h"
#include "platform/updater/tests/TestHttpsServer.h"
#include "platform/updater/tests/UpdaterTestSupport.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <fstream>
#include <sstream>

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

// The loopback server runs its own event loop on a thread, so it answers while the test waits
// on the desktop.
class ServerThread final {
public:
    ServerThread()
    {
        // The context must belong to the thread before onServer() is first used. The server is
        // then created inside the thread, because Qt's network objects work in the thread they
        // were made in.
        m_context.moveToThread(&m_thread);
        m_thread.start();
        onServer([this] { m_server = std::make_unique<TestHttpsServer>(); });
    }
    ~ServerThread()
    {
        // The server goes first, while the thread's loop still runs to carry out the call. After
        // quit() a blocking call would have no loop to answer it and would wait forever.
        onServer([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    QString error()
    {
        QString text;
        onServer([&] { text = m_server->error(); });
        return text;
    }
    void setRoute(const QString &path, TestHttpsServer::Response response)
    {
        // Capturing the arguments by reference is sound because onServer() returns only when the
        // work is done.
        onServer([&] { m_server->setRoute(path, response); });
    }
    QUrl url(const QString &path)
    {
        QUrl result;
        onServer([&] { result = m_server->url(path); });
        return result;
    }
    int requestCount(const QString &path)
    {
        int count = 0;
        onServer([&] { count = m_server->requestCount(path); });
        return count;
    }
    QByteArray certificatePem()
    {
        QByteArray pem;
        // value(0) yields a null certificate for an empty list, where an index would be out of
        // range.
        onServer([&] { pem = m_server->clientConfiguration().caCertificates().value(0).toPem(); });
        return pem;
    }

private:
    // Runs `work` in the thread that owns `m_context` and waits for it, so the server is touched
    // by one thread only and results can be written to the caller's locals. It must not be called
    // from the server's thread itself: a blocking queued call to one's own thread deadlocks.
    void onServer(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<TestHttpsServer> m_server;
};

const QByteArray payload = QByteArray("A stand-in release: never run.\n") + QByteArray(200'000, 'r');
// The last part of this path is also the name under which the program keeps the downloaded file.
const QString releasePath = QStringLiteral("/Vantrel-999.0.tar.gz");
// The offer and the outcome message share this title, so finding a window by it does not tell
// which of the two is open.
const std::string title = "Vantrel — Software update";

// A file that does not exist yet reads as empty text, so the waiting loops can poll a log before
// anything has been written to it.
std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class UpdateX11Test : public ProgramOnTrayDesktop {
protected:
    void SetUp() override
    {
        // Comes first, since the paths below are built on the `config` folder of the base fixture.
        ProgramOnTrayDesktop::SetUp();
        ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
        // The server's certificate is one of the test's own, so the program is told of it through
        // a file named in its environment.
        certificate = config + "/server.pem";
        QFile pem(QString::fromStdString(certificate));
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(server.certificatePem());
        // Closed here so that all bytes are on disk before the program reads them.
        pem.close();

        // The desktop's default handler, as Qt finds it (xdg-open in PATH): here it only writes down
        // what it was given.
        handlerLog = config + "/opened.log";
        const std::string bin = config + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream handler(bin + "/xdg-open");
        // The script appends its first argument as one line. The log comes into being with the
        // first call, so its absence proves that nothing was opened, and a second call would show
        // as a second line.
        handler << "#!/bin/bash\nprintf '%s\\n' \"$1\" >> '" << handlerLog << "'\n";
        handler.close();
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        // The folder stands first so that this xdg-open is found before an installed one; the rest
        // of PATH stays for the other commands.
        path = bin + ":" + std::getenv("PATH");
        // Follows from the XDG_CACHE_HOME that start() sets, `config` + "/cache"; the two must
        // change together.
        downloads = config + "/cache/Vantrel/updates";
    }

    // A feed offering version 999.0 of `payload`, signed over `signedBytes`.
    void publish(const QByteArray &signedBytes, const QString &version = QStringLiteral("999.0"))
    {
        // The address and size describe `payload` whatever is passed in; only the signature
        // depends on `signedBytes`. Other bytes therefore give a feed that is offered and
        // downloaded normally and fails at the signature check.
        QByteArray feed = feedXml(
            {{version, server.url(releasePath).toString(), QString::fromLatin1(keys.sign(signedBytes).toBase64()),
              QString::number(payload.size()), QStringLiteral("Vantrel ") + version}});
        // Release notes as plain text, as the offer shows them.
        feed.replace("<item>\n", "<item>\n  <description>Faster lists.\nFixes for two monitors.</description>\n");
        server.setRoute(QStringLiteral("/feed.xml"), {200, feed});
        server.setRoute(releasePath, {200, payload});
    }

    // Starts the program against the test's server, key and certificate. publish() has to come
    // before it, as a check may begin soon after the launch.
    std::unique_ptr<ChildProcess> start(const std::string &log, bool automaticChecks)
    {
        {
            // The inner block ends this settings object before the program starts, so two
            // processes do not hold the same settings at once.
            SettingsFileUserDefaults defaults(QString::fromStdString(config + "/Vantrel/Vantrel.conf"));
            UpdaterDefaults::setAutomaticChecks(defaults, automaticChecks);
        }
        // logSays() reads this path, so it must match the log that startProgram writes for the
        // same name.
        logPath = s_desktop->folder() + "/" + log + ".log";
        return startProgram(
            log,
            {"VANTREL_TEST_FEED_URL=" + server.url(QStringLiteral("/feed.xml")).toString().toStdString(),
             "VANTREL_TEST_FEED_KEY=" + keys.publicKey.toBase64().toStdString(),
             "VANTREL_TEST_FEED_CERTIFICATE=" + certificate, "XDG_CACHE_HOME=" + config + "/cache", "PATH=" + path});
    }

    // Chooses a tray menu item, counted from the bottom (1: Quit, 2: the update command).
    void chooseFromTrayMenu(int fromBottom)
    {
        xcb_window_t icon = XCB_WINDOW_NONE;
        ASSERT_TRUE(probe->waitFor([&] { return (icon = trayIcon()) != XCB_WINDOW_NONE && isViewable(icon); }, 20s))
            << "no tray icon";
        ASSERT_TRUE(openTrayMenu()) << "the menu did not open";
        // The first Up in a freshly opened menu goes to its last item. For 2 the keys are Up, Up,
        // Return: Quit, then the update command, then the choice. This local `keys` hides the
        // fixture's signing keys.
        std::vector<std::string> keys{"key"};
        keys.insert(keys.end(), std::size_t(fromBottom), "Up");
        keys.push_back("Return");
        ASSERT_EQ(xdotool(keys), 0);
    }
    void chooseCheckForUpdates() { chooseFromTrayMenu(2); }

    // The update dialog, once it is shown and has the keyboard.
    xcb_window_t waitForDialog(xcb_window_t other = XCB_WINDOW_NONE)
    {
        xcb_window_t dialog = XCB_WINDOW_NONE;
        const bool shown = probe->waitFor(
            [&] {
                // Being the active window is part of the condition because the tests go on to send
                // key presses, which reach whichever window has the keyboard.
                dialog = windowTitled(title);
                return dialog != XCB_WINDOW_NONE && dialog != other && probe->activeWindow() == dialog;
            },
            20s);
        // On a time-out `dialog` may still hold a window that never became active, so the result
        // depends on `shown` and not on that variable.
        return shown ? dialog : xcb_window_t(XCB_WINDOW_NONE);
    }

    bool logSays(const std::string &text, std::chrono::milliseconds timeout = 20s)
    {
        // Searches the whole log each time, so text written before the call counts too.
        return probe->waitFor([&] { return readFile(logPath).find(text) != std::string::npos; }, timeout);
    }

    std::vector<std::string> keptDownloads()
    {
        std::vector<std::string> names;
        // The folder may not exist when nothing was downloaded, and iterating over it would then
        // throw; a missing folder counts as empty.
        if (std::filesystem::exists(downloads))
            for (const auto &entry : std::filesystem::directory_iterator(downloads))
                names.push_back(entry.path().filename().string());
        return names;
    }

    ServerThread server;
    // A new pair for each test: the private half signs the feed, and the public half is given to
    // the program through its environment.
    SigningKeys keys = SigningKeys::generate();
    std::string certificate;
    std::string handlerLog;
    std::string path;
    std::string downloads;
    std::string logPath;
};

TEST_F(UpdateX11Test, TheUpdateCommandOffersANewerReleaseAndInstallHandsTheVerifiedFileToTheDefaultHandler)
{
    publish(payload);
    auto program = start("install", false);
    chooseCheckForUpdates();
    const xcb_window_t offer = waitForDialog();
    ASSERT_NE(offer, xcb_window_t(XCB_WINDOW_NONE)) << "no offer";
    EXPECT_EQ(server.requestCount(releasePath), 0) << "nothing is downloaded before the user agrees";

    // While the session runs: neither the shortcut nor a second start opens the launcher.
    ASSERT_EQ(xdotool({"key", "super+shift+space"}), 0);
    // Started with startProgram and not start(), so `logPath` still names the first program's log.
    // The second start is expected to exit by itself with 0.
    auto second = startProgram("second", {"PATH=" + path});
    EXPECT_EQ(exitCode(*second, 20s), 0);
    // On success this wait runs its full second, since it has to see that no further window
    // appears in that time.
    EXPECT_FALSE(probe->waitFor([&] { return clientsOf(program->pid()) > 1; }, 1s)) << "a launcher panel opened";

    // Return presses Install, the default button.
    ASSERT_TRUE(probe->waitFor([&] { return probe->activeWindow() == offer; }));
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    // The log line is awaited first because it marks the end of download and verification; the
    // file checks below would otherwise race with them.
    EXPECT_TRUE(logSays("The update to Vantrel 999.0 was verified and opened.")) << readFile(logPath);
    const std::string kept = downloads + "/Vantrel-999.0.tar.gz";
    // Comparing the whole log, not just searching it, also shows that the handler was called
    // exactly once.
    EXPECT_TRUE(probe->waitFor([&] { return readFile(handlerLog) == "file://" + kept + "\n"; }, 10s))
        << "the stand-in handler got the verified file: " << readFile(handlerLog);
    EXPECT_EQ(readFile(kept), payload.toStdString());
    EXPECT_EQ(keptDownloads(), std::vector<std::string>{"Vantrel-999.0.tar.gz"}) << "no partial file left";

    // The outcome message closes with Return; the launcher works again.
    const xcb_window_t message = waitForDialog();
    ASSERT_NE(message, xcb_window_t(XCB_WINDOW_NONE)) << "no outcome message";
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_TRUE(probe->waitFor([&] { return windowTitled(title) == XCB_WINDOW_NONE; }));
    ASSERT_EQ(xdotool({"key", "super+shift+space"}), 0);
    EXPECT_TRUE(probe->waitFor([&] { return clientsOf(program->pid()) >= 2; }));

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitCode(*program), 0);
}

TEST_F(UpdateX11Test, AReleaseWithABadSignatureIsRefusedWithItsMessageAndDeleted)
{
    // The served file keeps its announced size, so the signature is the only thing wrong with this
    // release.
    publish("other bytes than the download's");
    auto program = start("bad-signature", false);
    chooseCheckForUpdates();
    ASSERT_NE(waitForDialog(), xcb_window_t(XCB_WINDOW_NONE)) << "no offer";
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_TRUE(logSays("The downloaded update is not signed with Vantrel's key, so it was not opened and was "
                        "deleted."))
        << readFile(logPath);
    // One request shows that the file was really fetched, so the refusal came from checking the
    // download and not from the feed.
    EXPECT_EQ(server.requestCount(releasePath), 1);
    EXPECT_TRUE(keptDownloads().empty()) << "the file is deleted";
    EXPECT_FALSE(std::filesystem::exists(handlerLog)) << "nothing was opened";
    EXPECT_NE(waitForDialog(), xcb_window_t(XCB_WINDOW_NONE)) << "the refusal is shown";

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitCode(*program), 0);
}

TEST_F(UpdateX11Test, TheOfferPutsTheHelpWindowAwayAndLaterEndsTheSessionSoTheLauncherWorksAgain)
{
    publish(payload);
    auto program = start("later", false);
    // The help window is put away before the offer shows.
    chooseFromTrayMenu(5);
    xcb_window_t help = XCB_WINDOW_NONE;
    // Waits for the help window to be active and keeps its id, so that the later check looks at
    // this same window.
    ASSERT_TRUE(probe->waitFor([&] {
        help = windowTitled("Vantrel — Permissions and help");
        return help != XCB_WINDOW_NONE && probe->activeWindow() == help;
    }));
    chooseCheckForUpdates();
    ASSERT_NE(waitForDialog(), xcb_window_t(XCB_WINDOW_NONE)) << "no offer";
    // The window may still exist, so what is checked is that it is no longer on screen.
    EXPECT_FALSE(isViewable(help)) << "the help window stays out while the session runs";
    ASSERT_EQ(xdotool({"key", "Escape"}), 0); // Later
    EXPECT_TRUE(probe->waitFor([&] { return windowTitled(title) == XCB_WINDOW_NONE; }));
    ASSERT_EQ(xdotool({"key", "super+shift+space"}), 0);
    EXPECT_TRUE(probe->waitFor([&] { return clientsOf(program->pid()) >= 2; })) << "the launcher did not open";
    EXPECT_EQ(server.requestCount(releasePath), 0);
    EXPECT_FALSE(std::filesystem::exists(handlerLog));

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitCode(*program), 0);
}

TEST_F(UpdateX11Test, ACheckWithNothingNewerSaysTheRunningVersionIsTheNewest)
{
    // A correctly signed release, so only its lower version keeps it from being offered.
    publish(payload, QStringLiteral("0.0.1"));
    auto program = start("newest", false);
    chooseCheckForUpdates();
    // The version macro is a string literal joined to its neighbours, so the expected text follows
    // the version the test is built with.
    EXPECT_TRUE(logSays("Vantrel " VANTREL_VERSION " is the newest version.")) << readFile(logPath);
    EXPECT_NE(waitForDialog(), xcb_window_t(XCB_WINDOW_NONE)) << "the message is shown";
    EXPECT_EQ(server.requestCount(releasePath), 0);

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitCode(*program), 0);
}

TEST_F(UpdateX11Test, WithAutomaticChecksAScheduledUpdateIsOfferedWhenTheProgramIsIdle)
{
    publish(payload);
    // No menu command is sent here, so the offer can come only from the program's own check. The
    // other tests pass false, which keeps such a check from bringing up an offer they did not ask
    // for.
    auto program = start("scheduled", true);
    ASSERT_NE(waitForDialog(), xcb_window_t(XCB_WINDOW_NONE)) << "no offer after the launch's check";
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_TRUE(probe->waitFor([&] { return windowTitled(title) == XCB_WINDOW_NONE; }));

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitCode(*program), 0);
}

} // namespace
