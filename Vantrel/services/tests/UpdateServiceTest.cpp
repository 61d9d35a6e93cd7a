/*
 * Drives UpdateService with a fake updater on a virtual clock, so that waits of many seconds pass
 * at once. Starting the service makes the fake through a factory, and the fake then asks the
 * service through its delegates whether a check may run. The moving flag decides whether the
 * service may begin. Calls on the fake and the service's callbacks are written to one shared log,
 * which lets tests compare their order across both sides. Most tests set the initial state, start
 * the service, change a condition and then advance the clock to see whether a check follows.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "core/runtime/VirtualClock.h"
#include "platform/ObserverList.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/UpdateService.h"
#include "tests/support/EnglishTexts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel;

namespace {

const QString validFeed = QStringLiteral("https://updates.example/vantrel/releases.xml");
// A key that is accepted decodes to 32 bytes. The same letter repeated 31 times serves below as
// one that is refused.
const QString validKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
const AvailableUpdate update{QStringLiteral("2.0"),
                             QStringLiteral("Vantrel 2.0"),
                             QUrl(QStringLiteral("https://updates.example/Vantrel-2.0.tar.gz")),
                             100,
                             {}};

// The updater as the service sees it; a test plays the updater's part through the delegates.
class FakeUpdater final : public Updater {
public:
    // Keeps references to the delegates and the log, so these must outlive the fake. The log
    // belongs to the rig, which can go on reading it.
    FakeUpdater(UpdaterDelegate &delegate, UpdaterUserDriverDelegate &driver, std::vector<std::string> &log)
        : delegate(delegate), driver(driver), m_log(log)
    {
    }

    UpdaterDelegate &delegate;
    UpdaterUserDriverDelegate &driver;
    bool startsWithAutomaticChecks = false;
    // An empty entry means that the check was allowed; a filled one holds the refusal.
    std::vector<std::optional<UpdateCheckRefusal>> answers; // of mayPerformCheck, in order

    std::optional<QString> start() override
    {
        m_log.push_back("start");
        return std::nullopt;
    }
    bool canCheck() const override { return m_canCheck; }
    bool sessionInProgress() const override { return m_session; }
    bool automaticallyChecks() const override { return m_automatic; }
    // Passes the new value on to the observers, which is how the service learns that its own
    // request took effect.
    void setAutomaticallyChecks(bool enabled) override
    {
        m_log.push_back(enabled ? "setAutomaticallyChecks true" : "setAutomaticallyChecks false");
        setAutomatic(enabled);
    }
    Subscription subscribeCanCheck(std::function<void(bool)> f) override { return m_canCheckObservers.subscribe(f); }
    Subscription subscribeSessionInProgress(std::function<void(bool)> f) override
    {
        return m_sessionObservers.subscribe(f);
    }
    Subscription subscribeAutomaticallyChecks(std::function<void(bool)> f) override
    {
        return m_automaticObservers.subscribe(f);
    }

    // Like the real updater: the delegate is asked before anything happens.
    void checkForUpdatesInBackground() override
    {
        // Logged before the delegate is asked. A refused check is therefore counted too, and
        // whatever the service logs while answering comes after this entry.
        m_log.push_back("checkForUpdatesInBackground");
        answers.push_back(delegate.mayPerformCheck(UpdateCheckKind::background));
    }
    void checkForUpdates() override
    {
        m_log.push_back("checkForUpdates");
        answers.push_back(delegate.mayPerformCheck(UpdateCheckKind::userInitiated));
    }

    // Stores the value before notifying, so that an observer which reads the updater again gets
    // the new state. The two setters below keep the same order.
    void setCanCheck(bool v)
    {
        m_canCheck = v;
        m_canCheckObservers.notify(v);
    }
    void setSession(bool v)
    {
        m_session = v;
        m_sessionObservers.notify(v);
    }
    void setAutomatic(bool v)
    {
        m_automatic = v;
        m_automaticObservers.notify(v);
    }
    // Sets the state without notifying anyone. It is used before the service receives the fake, so
    // the service has to read these values itself.
    void initialState(bool canCheck, bool session, bool automatic)
    {
        m_canCheck = canCheck;
        m_session = session;
        m_automatic = automatic;
    }
    // Counts exact matches, so "checkForUpdates" does not include the entries for background
    // checks.
    int count(const std::string &entry) const { return int(std::count(m_log.begin(), m_log.end(), entry)); }

private:
    std::vector<std::string> &m_log;
    bool m_canCheck = false;
    bool m_session = false;
    bool m_automatic = false;
    ObserverList<bool> m_canCheckObservers;
    ObserverList<bool> m_sessionObservers;
    ObserverList<bool> m_automaticObservers;
};

// A service on the virtual clock whose window operations the test switches on and off.
struct ServiceRig {
    // Declared before the service, which works on this clock, so the clock is destroyed after it.
    VirtualClock clock;
    std::vector<std::string> log;
    // Points to the fake but does not own it. It is null until a start with a valid configuration,
    // and must not be used once the service is gone.
    FakeUpdater *updater = nullptr;
    std::optional<UpdateConfiguration> configuration;
    int factoryCalls = 0;
    bool moving = false;
    // Like initialAutomatic, read when the factory runs, so a test has to change it before
    // start().
    bool initialCanCheck = true;
    bool initialAutomatic = false;
    std::unique_ptr<UpdateService> service;

    ServiceRig()
    {
        // The factory is merely stored here. It runs when the service is started with a valid
        // configuration, and factoryCalls shows how often.
        service = std::make_unique<UpdateService>(
            clock, [this](const UpdateConfiguration &c, UpdaterDelegate &d, UpdaterUserDriverDelegate &u) {
                ++factoryCalls;
                configuration = c;
                auto fake = std::make_unique<FakeUpdater>(d, u, log);
                fake->initialState(initialCanCheck, false, initialAutomatic);
                // The plain pointer is taken before the fake is handed over, since the service
                // then owns it.
                updater = fake.get();
                return fake;
            });
        // Reads the flag each time it is asked, so a test can turn moving on and off while the
        // service waits.
        service->mayBeginUpdate = [this] { return !moving; };
        service->prepareForUpdate = [this] { log.push_back("prepareForUpdate"); };
        service->activateApplication = [this] { log.push_back("activateApplication"); };
    }

    // Lets cancelled loops run to their end, so no coroutine frame outlives the clock.
    ~ServiceRig()
    {
        service.reset();
        clock.runUntilIdle();
    }

    void start(const QString &feed = validFeed, const QString &key = validKey)
    {
        BundleInfo bundle;
        bundle.updateFeedURL = feed;
        bundle.updatePublicKey = key;
        service->start(bundle);
    }
    // Gives 0 when no updater was made, so it can also be called before a start.
    int backgroundChecks() const { return updater ? updater->count("checkForUpdatesInBackground") : 0; }
    int userChecks() const { return updater ? updater->count("checkForUpdates") : 0; }
};

} // namespace

TEST(UpdateServiceTest, AnInvalidConfigurationLeavesTheServiceUnconfigured)
{
    // Each row has one bad value beside a good one: a placeholder never filled in, a missing
    // value, a feed without https, or a key one byte short. Either value alone is enough to stop
    // the start.
    const std::pair<std::optional<QString>, std::optional<QString>> rows[] = {
        {QStringLiteral("$(VANTREL_UPDATE_FEED_URL)"), validKey},
        {validFeed, QStringLiteral("$(VANTREL_UPDATE_PUBLIC_KEY)")},
        {std::nullopt, validKey},
        {validFeed, std::nullopt},
        {QStringLiteral("http://updates.example/releases.xml"), validKey},
        {validFeed, QString::fromLatin1(QByteArray(31, 'k').toBase64())},
    };
    for (const auto &[feed, key] : rows) {
        SCOPED_TRACE(feed.value_or(QStringLiteral("(none)")).toStdString());
        ServiceRig rig;
        BundleInfo bundle;
        bundle.updateFeedURL = feed;
        bundle.updatePublicKey = key;
        // The spy is connected before start(), or a signal sent during the start would be missed.
        QSignalSpy configured(rig.service.get(), &UpdateService::isConfiguredChanged);
        rig.service->start(bundle);
        EXPECT_EQ(rig.factoryCalls, 0);
        EXPECT_FALSE(rig.service->isConfigured());
        EXPECT_EQ(configured.size(), 0);
        // With no updater to pass them to, both calls must do nothing, and the setting must not be
        // remembered as if it had been accepted.
        rig.service->checkForUpdates();
        rig.service->setAutomaticallyChecks(true);
        EXPECT_FALSE(rig.service->automaticallyChecks());
        // Gives a loop started by mistake the time to act and leave a trace in the log.
        rig.clock.advanceBy(10);
        EXPECT_TRUE(rig.log.empty());
    }
}

TEST(UpdateServiceTest, StartMakesOneUpdaterWithTheServiceAsBothDelegatesAndMirrorsIt)
{
    ServiceRig rig;
    QSignalSpy configured(rig.service.get(), &UpdateService::isConfiguredChanged);
    QSignalSpy canCheck(rig.service.get(), &UpdateService::canCheckChanged);
    QSignalSpy session(rig.service.get(), &UpdateService::sessionInProgressChanged);
    // Starts at false so that the later true is a real change and gives exactly one signal.
    rig.initialCanCheck = false;
    // Spaces and line ends around the feed are dropped: the configuration checked below holds the
    // bare address.
    rig.start(QStringLiteral("  ") + validFeed + QStringLiteral("\n"), validKey);

    ASSERT_EQ(rig.factoryCalls, 1);
    EXPECT_EQ(rig.configuration->feedURL, QUrl(validFeed));
    EXPECT_EQ(rig.configuration->publicKey, validKey);
    EXPECT_TRUE(rig.service->isConfigured());
    EXPECT_EQ(configured.size(), 1);
    EXPECT_EQ(rig.log, std::vector<std::string>{"start"}) << "started after the observations are in place";

    rig.updater->setCanCheck(true);
    rig.updater->setSession(true);
    EXPECT_TRUE(rig.service->canCheck());
    EXPECT_TRUE(rig.service->sessionInProgress());
    rig.updater->setSession(false);
    EXPECT_FALSE(rig.service->sessionInProgress());
    EXPECT_EQ(canCheck.size(), 1);
    // Two signals, one for the session's start and one for its end.
    EXPECT_EQ(session.size(), 2);

    rig.start();
    EXPECT_EQ(rig.factoryCalls, 1) << "a second start does nothing";

    // The delegate answers the updater's questions the service's way.
    EXPECT_TRUE(rig.updater->driver.supportsGentleScheduledUpdateReminders());
    EXPECT_FALSE(rig.updater->driver.shouldHandleShowingScheduledUpdate(update, false));
}

TEST(UpdateServiceTest, TheAutomaticCheckSettingGoesThroughTheUpdater)
{
    ServiceRig rig;
    rig.start();
    QSignalSpy automatic(rig.service.get(), &UpdateService::automaticallyChecksChanged);
    rig.service->setAutomaticallyChecks(true);
    EXPECT_TRUE(rig.service->automaticallyChecks()) << "came back through the observation";
    EXPECT_EQ(automatic.size(), 1);
    rig.service->setAutomaticallyChecks(false);
    EXPECT_FALSE(rig.service->automaticallyChecks());
    // Counts the calls that reached the updater, one for each switch. This rules out a service
    // that changes just its own copy of the value.
    EXPECT_EQ(rig.updater->count("setAutomaticallyChecks true"), 1);
    EXPECT_EQ(rig.updater->count("setAutomaticallyChecks false"), 1);
}

TEST(UpdateServiceTest, AutomaticChecksAtLaunchRunOneBackgroundCheckOnceIdle)
{
    ServiceRig rig;
    rig.initialAutomatic = true;
    rig.start();
    EXPECT_TRUE(rig.service->immediateCheck().isPending);
    EXPECT_TRUE(rig.service->isPollingForImmediateCheck());

    // Stops a hundredth of a second short of the first poll, then adds it. The check must come
    // with the poll and not already at the start.
    rig.clock.advanceBy(UpdateService::pollInterval - 0.01);
    EXPECT_EQ(rig.backgroundChecks(), 0);
    rig.clock.advanceBy(0.01);
    EXPECT_EQ(rig.backgroundChecks(), 1);
    EXPECT_EQ(rig.updater->answers.back(), std::nullopt) << "allowed";
    EXPECT_FALSE(rig.service->immediateCheck().isPending);
    // prepareForUpdate stands last because it is logged while the service answers the updater's
    // question, after the fake has logged the check itself.
    const std::vector<std::string> expected = {"start", "checkForUpdatesInBackground", "prepareForUpdate"};
    EXPECT_EQ(rig.log, expected);

    rig.clock.advanceBy(60);
    EXPECT_EQ(rig.backgroundChecks(), 1) << "not again until the mark is set anew";
    EXPECT_FALSE(rig.service->isPollingForImmediateCheck());
    // No timer is left, so the polling loop has ended and is not merely idle.
    EXPECT_EQ(rig.clock.pendingTimerCount(), 0u);
}

TEST(UpdateServiceTest, TheImmediateCheckWaitsForTheUpdaterAndForIdle)
{
    // Three conditions hold the check back: the updater cannot check, a session runs, and a window
    // moves. They are lifted one at a time, with 5 seconds after each in which a check would show
    // up.
    ServiceRig rig;
    rig.initialAutomatic = true;
    rig.initialCanCheck = false;
    rig.moving = true;
    rig.start();
    rig.clock.advanceBy(5);
    EXPECT_EQ(rig.backgroundChecks(), 0) << "the updater cannot check yet";

    rig.updater->setCanCheck(true);
    // Set right after canCheck turns true and before the clock moves, so that no poll can fall
    // between the two.
    rig.updater->setSession(true);
    rig.clock.advanceBy(5);
    EXPECT_EQ(rig.backgroundChecks(), 0) << "a session runs";

    rig.updater->setSession(false);
    rig.clock.advanceBy(5);
    EXPECT_EQ(rig.backgroundChecks(), 0) << "a window is being moved";

    rig.moving = false;
    rig.clock.advanceBy(UpdateService::pollInterval);
    EXPECT_EQ(rig.backgroundChecks(), 1);
}

TEST(UpdateServiceTest, AScheduledCheckRefusedDuringAMoveRunsAfterTheMove)
{
    ServiceRig rig;
    rig.initialAutomatic = true;
    rig.start();
    rig.clock.advanceBy(UpdateService::pollInterval); // the launch check
    ASSERT_EQ(rig.backgroundChecks(), 1);

    rig.moving = true;
    // Called on the fake directly, not through the service. The refusal itself has to set the mark
    // that leads to a later attempt.
    rig.updater->checkForUpdatesInBackground(); // the updater's own schedule
    ASSERT_TRUE(rig.updater->answers.back().has_value());
    const UpdateCheckRefusal refusal = *rig.updater->answers.back();
    EXPECT_EQ(refusal.domain, QStringLiteral("Vantrel.Update"));
    EXPECT_EQ(refusal.code, 1);
    EXPECT_EQ(refusal.message, L10n::tr("Wait for the window to finish moving, then try again."));
    EXPECT_TRUE(rig.service->immediateCheck().isPending);

    rig.clock.advanceBy(30);
    // The two are the launch check and the refused one. Polling goes on for 30 seconds without
    // reaching the updater again.
    EXPECT_EQ(rig.backgroundChecks(), 2) << "nothing while the window moves";
    rig.moving = false;
    rig.clock.advanceBy(UpdateService::pollInterval);
    EXPECT_EQ(rig.backgroundChecks(), 3);
    EXPECT_EQ(rig.updater->answers.back(), std::nullopt);
    rig.clock.advanceBy(60);
    EXPECT_EQ(rig.backgroundChecks(), 3);
}

TEST(UpdateServiceTest, ARefusedCheckIsNotRetriedWithAutomaticChecksOff)
{
    ServiceRig rig;
    rig.start();
    rig.moving = true;
    rig.updater->checkForUpdatesInBackground();
    EXPECT_TRUE(rig.updater->answers.back().has_value());
    EXPECT_FALSE(rig.service->immediateCheck().isPending);
    EXPECT_FALSE(rig.service->isPollingForImmediateCheck());
    rig.moving = false;
    rig.clock.advanceBy(60);
    // The single entry is the refused call made above. With automatic checks off, no second one
    // follows.
    EXPECT_EQ(rig.backgroundChecks(), 1);
}

TEST(UpdateServiceTest, AUserCheckDuringAMoveDoesNothingAndTheUpdatersOwnIsRefusedOnce)
{
    ServiceRig rig;
    rig.start();
    rig.moving = true;
    // The service gives up before touching anything: the updater is not called, and the program is
    // not brought to the front for a check that cannot run.
    rig.service->checkForUpdates();
    EXPECT_EQ(rig.userChecks(), 0);
    EXPECT_EQ(rig.updater->count("activateApplication"), 0);

    rig.updater->checkForUpdates(); // started by the updater itself
    ASSERT_TRUE(rig.updater->answers.back().has_value());
    EXPECT_EQ(rig.updater->answers.back()->code, 1);
    EXPECT_FALSE(rig.service->isPollingForImmediateCheck()) << "user checks are not retried";
    rig.moving = false;
    rig.clock.advanceBy(60);
    // The one entry is the direct call on the fake, which was refused. Neither a user check nor a
    // background check was added after the move.
    EXPECT_EQ(rig.userChecks(), 1);
    EXPECT_EQ(rig.backgroundChecks(), 0);
}

TEST(UpdateServiceTest, AUserCheckActivatesTheProgramFirst)
{
    ServiceRig rig;
    rig.initialCanCheck = false;
    rig.start();
    rig.service->checkForUpdates();
    EXPECT_EQ(rig.userChecks(), 0) << "the updater cannot check";

    rig.updater->setCanCheck(true);
    rig.service->checkForUpdates();
    // The first attempt leaves nothing in the log, so everything after "start" comes from the
    // second. Activation comes before the check, and prepareForUpdate follows once the service
    // allows it.
    const std::vector<std::string> expected = {"start", "activateApplication", "checkForUpdates", "prepareForUpdate"};
    EXPECT_EQ(rig.log, expected);
}

TEST(UpdateServiceTest, AScheduledUpdateFoundWhileBusyIsShownOnceIdle)
{
    ServiceRig rig;
    rig.start();
    rig.moving = true; // the launcher list is open
    rig.updater->driver.willHandleShowingUpdate(false, update, UpdateUserState{false});
    EXPECT_TRUE(rig.service->isWaitingToPresentUpdate());
    rig.clock.advanceBy(20);
    EXPECT_EQ(rig.userChecks(), 0);

    rig.moving = false;
    rig.clock.advanceBy(UpdateService::pollInterval);
    // prepareForUpdate appears twice for different reasons: first when the wait ends, before the
    // program is activated, and again when the service allows the check that this presentation
    // starts.
    const std::vector<std::string> expected = {"start", "prepareForUpdate", "activateApplication", "checkForUpdates",
                                               "prepareForUpdate"};
    EXPECT_EQ(rig.log, expected) << "the launcher and help window are hidden before the update shows";
    EXPECT_FALSE(rig.service->isWaitingToPresentUpdate());
    rig.clock.advanceBy(20);
    EXPECT_EQ(rig.userChecks(), 1);
}

TEST(UpdateServiceTest, AnIdleProgramShowsAScheduledUpdateOnTheNextTurnNotInsideTheNotice)
{
    ServiceRig rig;
    rig.start();
    rig.updater->driver.willHandleShowingUpdate(false, update, UpdateUserState{false});
    // Still 0 right after the notice. The service must not call back into the updater while the
    // updater is inside its own call, so the check waits until the clock runs.
    EXPECT_EQ(rig.userChecks(), 0);
    rig.clock.runUntilIdle();
    EXPECT_EQ(rig.userChecks(), 1);
}

TEST(UpdateServiceTest, UserInitiatedNoticesAndFinishedSessionsStartNoPresentation)
{
    ServiceRig rig;
    rig.start();
    // The first argument is true here, and such a notice starts no wait even though the program is
    // idle.
    rig.updater->driver.willHandleShowingUpdate(true, update, UpdateUserState{true});
    EXPECT_FALSE(rig.service->isWaitingToPresentUpdate());

    rig.moving = true;
    rig.updater->driver.willHandleShowingUpdate(false, update, UpdateUserState{false});
    rig.clock.advanceBy(3);
    // The session ends while the wait is still running, so there is nothing left to show. The wait
    // must end as well, or a check would follow once moving turns false.
    rig.updater->driver.willFinishUpdateSession();
    EXPECT_FALSE(rig.service->isWaitingToPresentUpdate());
    rig.moving = false;
    rig.clock.advanceBy(20);
    EXPECT_EQ(rig.userChecks(), 0);
    EXPECT_EQ(rig.clock.pendingTimerCount(), 0u);
}

TEST(UpdateServiceTest, ASecondScheduledUpdateReplacesTheWait)
{
    ServiceRig rig;
    rig.start();
    rig.moving = true;
    rig.updater->driver.willHandleShowingUpdate(false, update, UpdateUserState{false});
    // Lets the first wait get under way before the second notice arrives. If both waits stayed
    // alive, each would start a user check and the count below would be 2.
    rig.clock.advanceBy(1.2);
    rig.updater->driver.willHandleShowingUpdate(false, update, UpdateUserState{false});
    rig.moving = false;
    rig.clock.advanceBy(20);
    EXPECT_EQ(rig.userChecks(), 1);
}

TEST(UpdateServiceTest, SwitchingAutomaticChecksOffCancelsThePendingCheck)
{
    ServiceRig rig;
    rig.initialAutomatic = true;
    // Keeps the launch check from running, so that it is still pending when the setting is
    // switched off.
    rig.moving = true;
    rig.start();
    rig.clock.advanceBy(2);
    ASSERT_TRUE(rig.service->isPollingForImmediateCheck());

    rig.service->setAutomaticallyChecks(false);
    EXPECT_FALSE(rig.service->immediateCheck().isPending);
    // The mark is cleared at once, but the loop ends only when the clock gives it a turn. That is
    // why polling is checked after this line.
    rig.clock.runUntilIdle();
    EXPECT_FALSE(rig.service->isPollingForImmediateCheck());
    EXPECT_EQ(rig.clock.pendingTimerCount(), 0u);
    rig.moving = false;
    rig.clock.advanceBy(60);
    EXPECT_EQ(rig.backgroundChecks(), 0);

    // Switching them on again asks for one check at once.
    rig.service->setAutomaticallyChecks(true);
    rig.clock.advanceBy(UpdateService::pollInterval);
    EXPECT_EQ(rig.backgroundChecks(), 1);
}

TEST(UpdateServiceTest, ReleasingTheServiceEndsBothLoops)
{
    ServiceRig rig;
    rig.initialAutomatic = true;
    // Keeps both loops waiting: the one for the launch check and the one started by the notice
    // below.
    rig.moving = true;
    rig.start();
    rig.updater->driver.willHandleShowingUpdate(false, update, UpdateUserState{false});
    rig.clock.advanceBy(1);
    // The fake is destroyed along with the service, so rig.updater is not to be used from here on.
    // What remains is checked through the clock alone.
    rig.service.reset();
    rig.clock.runUntilIdle();
    EXPECT_EQ(rig.clock.pendingTimerCount(), 0u);
    EXPECT_FALSE(rig.clock.hasPendingWork());
}

TEST(UpdateServiceTest, TheRefusalIsWordedInTheInterfaceLanguage)
{
    test::EnglishTexts texts;
    const std::pair<AppLanguagePreference, QString> rows[] = {
        {AppLanguagePreference::english, QStringLiteral("Wait for the window to finish moving, then try again.")},
        {AppLanguagePreference::japanese,
         QStringLiteral("ウインドウの移動が終わるのを待ってから、もう一度お試しください。")},
    };
    for (const auto &[language, text] : rows) {
        texts.setLanguage(language);
        // Fetched anew in each round, because the message takes the language set at the time of
        // the call. Domain and code stay the same in both languages.
        const UpdateCheckRefusal refusal = UpdateService::refusal();
        EXPECT_EQ(refusal, (UpdateCheckRefusal{QStringLiteral("Vantrel.Update"), 1, text}));
    }
}
