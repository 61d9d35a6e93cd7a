// An update session in the whole shell on the simulated desktop: the program's delegate, the
// project's updater against a loopback HTTPS feed, and the update dialogs offscreen. A scheduled
// check that falls due while a window is moved waits for the move; its offer comes after it.
#include "core/MemoryUserDefaults.h"
#include "platform/updater/UpdaterDefaults.h"
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/shell/info/UpdateDialogs.h"
#include "Vantrel/shell/info/UpdateOfferDialog.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"
#include "platform/updater/tests/TestHttpsServer.h"
#include "platform/updater/tests/UpdaterTestSupport.h"
#include "tests/support/EnvironmentGuard.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

const QByteArray payload = QByteArray("A release for the session test.\n") + QByteArray(10'000, 's');

class UpdateSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::widgetsApplication();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        m_server = std::make_unique<test::TestHttpsServer>(); // needs the application object
        ASSERT_TRUE(m_server->error().isEmpty()) << m_server->error().toStdString();
        // The program trusts the system's certificates; here also this test's server.
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificates(m_server->clientConfiguration().caCertificates());
        QSslConfiguration::setDefaultConfiguration(trusting);
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());

        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
        desktop.clock().runUntilIdle();
        AppLanguageStore(defaults).save(AppLanguagePreference::english);
        UpdaterDefaults::setAutomaticChecks(defaults, true);
        const QString url = m_server->url(QStringLiteral("/Vantrel-999.0.tar.gz")).toString();
        m_server->setRoute(
            QStringLiteral("/feed.xml"),
            {200, test::feedXml({{QStringLiteral("999.0"), url, QString::fromLatin1(keys.sign(payload).toBase64()),
                                  QString::number(payload.size()), QStringLiteral("Vantrel 999.0")}})});
        m_server->setRoute(QStringLiteral("/Vantrel-999.0.tar.gz"), {200, payload});

        services = assembleServices(desktop.platform(), defaults, &dialogs,
                                    ReleaseFeed{m_server->url(QStringLiteral("/feed.xml")).toString(),
                                                QString::fromLatin1(keys.publicKey.toBase64())});
        delegate = std::make_unique<AppDelegate>(*services, desktop.platform(), &launcher, [] { return true; });
    }
    void TearDown() override
    {
        delegate.reset();
        services.reset();
        QSslConfiguration::setDefaultConfiguration(original);
    }

    // Runs the event loop (real loopback I/O) for 2 ms and the desktop's virtual clock for a tenth of
    // a second in turn, until `done`, or `virtualSeconds` passed (a generous real time-out bounds
    // the waits for I/O).
    bool run(const std::function<bool()> &done, double virtualSeconds = 3600)
    {
        QElapsedTimer real;
        real.start();
        for (double passed = 0; passed < virtualSeconds && real.elapsed() < 30'000; passed += 0.1) {
            if (done())
                return true;
            QEventLoop turn;
            QTimer::singleShot(2, &turn, &QEventLoop::quit);
            turn.exec();
            desktop.clock().advanceBy(0.1);
        }
        return done();
    }
    int feedRequests() { return m_server->requestCount(QStringLiteral("/feed.xml")); }

    test::EnvironmentGuard environment{"XDG_CACHE_HOME"};
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    std::unique_ptr<test::TestHttpsServer> m_server;
    test::SigningKeys keys = test::SigningKeys::generate();
    QTemporaryDir cache;
    sim::SimDesktop desktop;
    MemoryUserDefaults defaults;
    test::ScriptedLauncher launcher;
    UpdateDialogs dialogs{QStringLiteral("1.0")};
    std::unique_ptr<AppServices> services;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(UpdateSessionTest, AScheduledCheckDuringAMoveWaitsAndItsOfferComesAfterTheMove)
{
    launcher.moving = true;
    delegate->launch();
    ASSERT_TRUE(services->updates.isConfigured());
    // The check at start falls due during the move: refused, and nothing is fetched.
    EXPECT_FALSE(run([&] { return feedRequests() > 0 || dialogs.offer(); }, 5));
    EXPECT_TRUE(services->updates.immediateCheck().isPending) << "kept for when the move ends";
    EXPECT_FALSE(services->updates.sessionInProgress());

    launcher.moving = false;
    launcher.calls.clear();
    ASSERT_TRUE(run([&] { return dialogs.offer() != nullptr; }))
        << "no offer after the move; feed requests " << feedRequests() << ", pending "
        << services->updates.immediateCheck().isPending << ", can check " << services->updates.canCheck()
        << ", session " << services->updates.sessionInProgress();
    EXPECT_EQ(feedRequests(), 1);
    EXPECT_TRUE(launcher.calls.contains(QStringLiteral("hide"))) << "the launcher is put away first";
    EXPECT_TRUE(dialogs.offer()->isVisible());

    // While it is offered, nothing opens the launcher or the help window.
    launcher.calls.clear();
    delegate->handlers().reopen();
    delegate->handlers().toggleLauncher();
    delegate->handlers().chooseDisplay();
    delegate->handlers().showHelp();
    for (const QString &call : launcher.calls)
        EXPECT_FALSE(call.startsWith(QStringLiteral("show"))) << call.toStdString();
    EXPECT_TRUE(!delegate->windows().helpWindow() || !delegate->windows().helpWindow()->isVisible());

    // Later ends the session: the launcher works again.
    dialogs.offer()->reject();
    ASSERT_TRUE(run([&] { return !services->updates.sessionInProgress(); }));
    delegate->handlers().toggleLauncher();
    EXPECT_TRUE(launcher.calls.contains(QStringLiteral("show(0,1)"))) << launcher.calls.join(' ').toStdString();
}

TEST_F(UpdateSessionTest, NoCheckRunsWhileTheLauncherIsShownAndTheOfferFollowsItsClosing)
{
    launcher.shown = true;
    delegate->launch();
    EXPECT_FALSE(run([&] { return feedRequests() > 0 || dialogs.offer(); }, 3)) << "no check while it is shown";
    launcher.shown = false;
    ASSERT_TRUE(run([&] { return dialogs.offer() != nullptr; }));
    dialogs.offer()->reject();
    EXPECT_TRUE(run([&] { return !services->updates.sessionInProgress(); }));
}

} // namespace
} // namespace vantrel
