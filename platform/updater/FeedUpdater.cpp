// The project's own updater: reads the signed release feed over HTTPS, offers the newest newer
// release, and opens a download only after its Ed25519 signature verified.
#include "platform/updater/FeedUpdater.h"

#include "platform/BuildVersion.h"
#include "platform/updater/UpdateSignature.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace vantrel {

namespace {

// The download's own name from its address, reduced to characters that are safe in a path.
QString safeFileName(const QUrl &url, const QString &version)
{
    // Works on the last path segment and replaces instead of dropping, so "a b.zip" becomes
    // "a_b.zip".
    QString name;
    for (const QChar c : url.fileName()) {
        // isLetterOrNumber() accepts letters of every script, hence the extra limit to ASCII.
        const bool safe =
            (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'.' || c == u'-' || c == u'_' || c == u'+';
        name.append(safe ? c : QChar(u'_'));
    }
    // Leading dots would give a hidden file or a directory reference: ".." ends up empty here and
    // takes the fallback name below.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name.truncate(100);
    if (name.isEmpty())
        name = QStringLiteral("Vantrel-") + version;
    return name;
}

} // namespace

// Both delegates are held by reference and must outlive the updater. m_texts is built from the
// member m_environment, not from the parameter, which has been moved from by then; this relies on
// m_environment being declared before m_texts.
FeedUpdater::FeedUpdater(Settings settings, Environment environment, UpdaterDelegate &delegate,
                         UpdaterUserDriverDelegate &userDriverDelegate)
    : m_settings(std::move(settings)),
      m_environment(std::move(environment)),
      m_delegate(delegate),
      m_userDriverDelegate(userDriverDelegate),
      m_texts(m_environment.translate)
{
    if (!m_environment.wallClock)
        m_environment.wallClock = [] { return QDateTime::currentDateTimeUtc(); };
    // A stored user choice wins over the configured default. Missing defaults are tolerated here
    // because start() refuses to run without them.
    if (m_environment.defaults)
        m_automaticallyChecks =
            UpdaterDefaults::automaticChecks(*m_environment.defaults).value_or(m_settings.automaticChecksByDefault);
    else
        m_automaticallyChecks = m_settings.automaticChecksByDefault;
}

FeedUpdater::~FeedUpdater()
{
    // Expires the token first, so an offer answered after this point returns before it touches a
    // member.
    m_alive.reset();
    m_timer.cancel();
    // Goes before the file is closed, because the transfer's consume callback writes into
    // m_download.
    m_transfer.reset();
    m_retired.clear();
    // Still set only while a download is unfinished; finishDownload() clears it after the rename,
    // so a completed file is kept.
    if (m_download) {
        m_download->close();
        m_download->remove();
    }
}

QString FeedUpdater::nameAndVersion()
{
    return QStringLiteral("Vantrel Updater %1 (signatures: libsodium %2)")
        .arg(BuildVersion::version(), UpdateSignature::libraryVersion());
}

FeedUpdater::Settings FeedUpdater::settingsFor(const UpdateConfiguration &configuration, const QString &runningVersion)
{
    Settings settings;
    settings.feedUrl = configuration.feedURL;
    // A malformed key is not reported here; start() notices it by its decoded length.
    settings.publicKey = QByteArray::fromBase64(configuration.publicKey.toLatin1());
    settings.runningVersion = runningVersion;
    settings.downloadDirectory =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("updates"));
    return settings;
}

std::optional<QString> FeedUpdater::start()
{
    // A repeated start succeeds without a second timer. Every refusal below returns before
    // m_started is set, so canCheck() stays false and both check methods do nothing.
    if (m_started)
        return std::nullopt;
    if (!UpdateFeed::isSecureUrl(m_settings.feedUrl))
        return m_texts(updaterText("The update feed address is not a secure (https) address."));
    if (m_settings.publicKey.size() != UpdateSignature::publicKeyBytes)
        return m_texts(updaterText("The update signing key is not %1$@ bytes long."),
                       {QString::number(UpdateSignature::publicKeyBytes)});
    // onFeedDone() dereferences the parsed running version without a test and relies on this
    // check.
    if (!UpdateFeed::parseVersion(m_settings.runningVersion))
        return m_texts(updaterText("The running version \"%1$@\" cannot be read."),
                       {m_settings.runningVersion.left(40)});
    if (m_settings.downloadDirectory.isEmpty() || !m_environment.prompt || !m_environment.defaults
        || !m_environment.executor || !m_environment.open)
        return m_texts(updaterText("The updater is missing a part it needs."));

    m_network = std::make_unique<QNetworkAccessManager>();
    m_started = true;
    publish();
    if (m_automaticallyChecks)
        schedule(secondsUntilDue());
    return std::nullopt;
}

bool FeedUpdater::canCheck() const
{
    // A release that waits to be shown still allows a check, because checkForUpdates() then offers
    // it without fetching the feed again.
    return m_started && (m_phase == Phase::idle || m_phase == Phase::waitingToShow);
}

bool FeedUpdater::sessionInProgress() const
{
    return m_phase != Phase::idle;
}

void FeedUpdater::setAutomaticallyChecks(bool enabled)
{
    // Stored even when the value does not change, so that a setting which so far came from the
    // default becomes the user's own choice.
    if (m_environment.defaults)
        UpdaterDefaults::setAutomaticChecks(*m_environment.defaults, enabled);
    if (enabled == m_automaticallyChecks)
        return;
    m_automaticallyChecks = enabled;
    // Before start() only the value is kept; start() reads it and sets the timer itself.
    if (!enabled)
        m_timer.cancel();
    else if (m_started)
        schedule(secondsUntilDue());
    m_automaticObservers.notify(enabled);
}

Subscription FeedUpdater::subscribeCanCheck(std::function<void(bool)> onChange)
{
    return m_canCheckObservers.subscribe(std::move(onChange));
}

Subscription FeedUpdater::subscribeSessionInProgress(std::function<void(bool)> onChange)
{
    return m_sessionObservers.subscribe(std::move(onChange));
}

Subscription FeedUpdater::subscribeAutomaticallyChecks(std::function<void(bool)> onChange)
{
    return m_automaticObservers.subscribe(std::move(onChange));
}

void FeedUpdater::checkForUpdatesInBackground()
{
    // Stricter than canCheck(): while a release waits to be shown, a background check must not
    // replace it with a new session.
    if (!m_started || m_phase != Phase::idle)
        return;
    // The delegate answers with a refusal or with nothing, so a value here means no.
    if (m_delegate.mayPerformCheck(UpdateCheckKind::background))
        return; // refused quietly; the delegate decides when to ask again
    beginSession(false);
}

void FeedUpdater::checkForUpdates()
{
    if (!canCheck())
        return;
    if (const std::optional<UpdateCheckRefusal> refusal = m_delegate.mayPerformCheck(UpdateCheckKind::userInitiated)) {
        m_environment.prompt->showMessage(UpdateMessageKind::error, refusal->message);
        return;
    }
    if (m_phase == Phase::waitingToShow) {
        // A scheduled update has been waiting for this: show it now.
        m_userInitiated = true;
        m_userDriverDelegate.willHandleShowingUpdate(true, m_release->update, UpdateUserState{true});
        offer();
        return;
    }
    beginSession(true);
}

void FeedUpdater::beginSession(bool userInitiated)
{
    m_phase = Phase::fetchingFeed;
    m_userInitiated = userInitiated;
    m_release.reset();
    m_lastError.clear();
    m_feedData.clear();
    // Recorded when the check begins, not when it succeeds, so a failed check also uses up the
    // interval and an unreachable server is not asked again at once.
    UpdaterDefaults::setLastCheck(*m_environment.defaults, now());
    publish();

    HttpsGet::Options options;
    options.maximumBytes = UpdateFeed::maximumFeedBytes;
    options.transferTimeoutMs = m_settings.transferTimeoutMs;
    options.tls = m_settings.tls;
    options.texts = m_texts;
    // HttpsGet counts each chunk against maximumBytes before passing it on, so the buffer stays
    // within the feed limit.
    options.consume = [this](const QByteArray &chunk) -> std::optional<QString> {
        m_feedData.append(chunk);
        return std::nullopt;
    };
    m_transfer = std::make_unique<HttpsGet>(*m_network, m_settings.feedUrl, std::move(options),
                                            [this](std::optional<QString> error) { onFeedDone(std::move(error)); });
}

void FeedUpdater::onFeedDone(std::optional<QString> error)
{
    // Must come first: the calls below can end the session, and a check started from a notice
    // would assign m_transfer and destroy the transfer that is still calling us.
    retireTransfer();
    if (error) {
        failSession(m_texts(updaterText("Could not check for updates. %1$@"), {*error}));
        return;
    }
    auto parsed = UpdateFeed::parse(m_feedData, m_texts);
    m_feedData.clear();
    if (const auto *failure = std::get_if<UpdateFeed::Failure>(&parsed)) {
        failSession(m_texts(updaterText("Could not check for updates. %1$@"), {failure->message}));
        return;
    }
    // Cannot be empty, since a session needs m_started and start() parsed the same string.
    const auto running = UpdateFeed::parseVersion(m_settings.runningVersion);
    const std::optional<UpdateFeed::Release> newest =
        UpdateFeed::newestNewerThan(std::get<std::vector<UpdateFeed::Release>>(parsed), *running);
    if (!newest) {
        // Only a user who asked is told that nothing is newer; a scheduled check ends without a
        // message.
        if (m_userInitiated)
            m_environment.prompt->showMessage(
                UpdateMessageKind::information,
                m_texts(updaterText("Vantrel %1$@ is the newest version."), {m_settings.runningVersion}));
        endSession();
        return;
    }
    onReleaseFound(*newest);
}

void FeedUpdater::onReleaseFound(const UpdateFeed::Release &release)
{
    m_release = release;
    // A copy, because a delegate or observer called below may lead to the end of the session,
    // which clears m_release.
    const AvailableUpdate update = release.update;
    // The release is held back only if the check was scheduled, the delegate offers gentle
    // reminders and it declines to have this one shown now.
    if (!m_userInitiated && m_userDriverDelegate.supportsGentleScheduledUpdateReminders()
        && !m_userDriverDelegate.shouldHandleShowingScheduledUpdate(update, false)) {
        // Set before the delegate hears of the update, so that a checkForUpdates() made from
        // inside its notice finds the waiting release and offers it.
        m_phase = Phase::waitingToShow;
        publish();
        m_userDriverDelegate.willHandleShowingUpdate(false, update, UpdateUserState{false});
        return;
    }
    m_userDriverDelegate.willHandleShowingUpdate(true, update, UpdateUserState{m_userInitiated});
    offer();
}

void FeedUpdater::offer()
{
    m_phase = Phase::offering;
    publish();
    // Ties the answer to this offer. If the offer gets 1, the end of the session makes the counter
    // 2 and the next offer takes 3, so a late answer carrying 1 is dropped. The phase test also
    // drops a second answer to the same offer once the download has begun.
    const quint64 offerId = ++m_offerId;
    const std::weak_ptr<int> alive = m_alive;
    m_environment.prompt->offerUpdate(m_release->update, [this, alive, offerId](bool install) {
        if (alive.expired() || offerId != m_offerId || m_phase != Phase::offering)
            return;
        onAnswer(install);
    });
}

void FeedUpdater::onAnswer(bool install)
{
    if (!install) {
        endSession();
        return;
    }
    startDownload();
}

void FeedUpdater::startDownload()
{
    m_phase = Phase::downloading;
    publish();

    if (!QDir().mkpath(m_settings.downloadDirectory)) {
        failSession(m_texts(updaterText("The update could not be downloaded. The folder %1$@ cannot be created."),
                            {m_settings.downloadDirectory}));
        return;
    }
    // Clears what an interrupted run may have left; downloads start from the first byte and are
    // not resumed.
    QFile::remove(partPath());
    m_download = std::make_unique<QFile>(partPath());
    if (!m_download->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Read before the reset, which destroys the QFile that holds the text.
        const QString reason = m_download->errorString();
        m_download.reset();
        failSession(m_texts(updaterText("The update could not be downloaded. %1$@"), {reason}));
        return;
    }

    const AvailableUpdate &update = m_release->update;
    HttpsGet::Options options;
    // A negative length means the feed announced none, and the general limit applies. With 5000
    // announced, the transfer fails as soon as 5001 bytes have arrived.
    options.maximumBytes = update.length >= 0 ? update.length : UpdateFeed::maximumDownloadBytes;
    options.transferTimeoutMs = m_settings.transferTimeoutMs;
    options.tls = m_settings.tls;
    options.texts = m_texts;
    options.consume = [this](const QByteArray &chunk) -> std::optional<QString> {
        // A short write, such as on a full disk, makes HttpsGet abort and hand this text to
        // onDownloadDone(), which deletes the partial file.
        if (m_download->write(chunk) != chunk.size())
            return m_texts(updaterText("The update could not be saved: %1$@"), {m_download->errorString()});
        return std::nullopt;
    };
    options.progress = [this](qint64 received, qint64 total) {
        const qint64 announced = m_release->update.length;
        // The feed's length is preferred over the total the server reported.
        m_environment.prompt->showDownloadProgress(received, announced >= 0 ? announced : total);
    };
    m_transfer = std::make_unique<HttpsGet>(*m_network, update.downloadUrl, std::move(options),
                                            [this](std::optional<QString> error) { onDownloadDone(std::move(error)); });
    const quint64 offerId = m_offerId;
    const std::weak_ptr<int> alive = m_alive;
    m_environment.prompt->showDownloadStarted([this, alive, offerId] {
        // On the next turn: the prompt may ask from inside a progress notice, while the transfer runs.
        QTimer::singleShot(0, &m_context, [this, alive, offerId] {
            // Tested on the later turn, because the download may have finished or failed since the
            // user cancelled.
            if (!alive.expired() && offerId == m_offerId && m_phase == Phase::downloading)
                cancelDownload();
        });
    });
}

void FeedUpdater::cancelDownload()
{
    // The transfer has to go before the file it writes to.
    m_transfer.reset(); // stops it without a notice
    discardDownload();
    endSession();
}

void FeedUpdater::onDownloadDone(std::optional<QString> error)
{
    retireTransfer();
    if (error) {
        discardDownload();
        failSession(m_texts(updaterText("The update could not be downloaded. %1$@"), {*error}));
        return;
    }
    finishDownload();
}

void FeedUpdater::finishDownload()
{
    // Buffered data may only fail to reach the disk here, so the result counts as much as that of
    // each write. The file is then closed before verifyFile() reads it by its path.
    const bool flushed = m_download->flush();
    const qint64 size = m_download->size();
    m_download->close();
    if (!flushed) {
        discardDownload();
        failSession(m_texts(updaterText("The update could not be saved.")));
        return;
    }
    const AvailableUpdate &update = m_release->update;
    // Too many bytes were already stopped during the transfer, so this catches a file that came
    // out short.
    if (update.length >= 0 && size != update.length) {
        discardDownload();
        failSession(
            m_texts(updaterText("The downloaded update does not have the size the feed announced; it was deleted.")));
        return;
    }
    // Runs while the file still has its .part name; the rename below is reached only when the
    // signature matched.
    if (!UpdateSignature::verifyFile(partPath(), m_release->signature, m_settings.publicKey)) {
        discardDownload();
        failSession(m_texts(updaterText("The downloaded update is not signed with Vantrel's key, "
                                        "so it was not opened and was deleted.")));
        return;
    }

    // QFile::rename() does not overwrite, so a copy from an earlier download has to go first.
    QFile::remove(finalPath());
    if (!m_download->rename(finalPath())) {
        discardDownload();
        failSession(m_texts(updaterText("The update could not be saved as %1$@."), {finalPath()}));
        return;
    }
    // Destroying the QFile leaves the file on disk, and with m_download empty neither the
    // destructor nor discardDownload() can delete it any more.
    m_download.reset();
    const QString path = finalPath();
    // A failure to open does not fail the session: the verified file stays, the user is told where
    // it is, and lastError() remains empty.
    if (m_environment.open(path))
        m_environment.prompt->showMessage(
            UpdateMessageKind::information,
            m_texts(updaterText("The update to Vantrel %1$@ was verified and opened."), {update.version}));
    else
        m_environment.prompt->showMessage(
            UpdateMessageKind::error,
            m_texts(
                updaterText("The update to Vantrel %1$@ was verified and saved as %2$@, but it could not be opened."),
                {update.version, path}));
    endSession();
}

void FeedUpdater::discardDownload()
{
    // Does nothing without a download, so callers need not know how far it got.
    if (!m_download)
        return;
    m_download->close();
    m_download->remove();
    m_download.reset();
}

void FeedUpdater::failSession(const QString &message)
{
    // Kept for quiet background failures too, until the next session begins and clears it.
    m_lastError = message;
    // Has to be read before endSession(), which resets it.
    if (m_userInitiated)
        m_environment.prompt->showMessage(UpdateMessageKind::error, message);
    endSession();
}

void FeedUpdater::endSession()
{
    if (m_phase == Phase::idle)
        return;
    // Sent while the phase is still active and m_release is set; both are cleared afterwards.
    m_userDriverDelegate.willFinishUpdateSession();
    m_phase = Phase::idle;
    m_release.reset();
    m_userInitiated = false;
    ++m_offerId; // an answer to an earlier offer, or a late cancel, does nothing
    publish();
    m_environment.prompt->sessionEnded();
}

void FeedUpdater::retireTransfer()
{
    // The finished transfer is still on the stack (its callback called us): drop it on the next turn.
    if (!m_transfer)
        return;
    m_retired.push_back(std::move(m_transfer));
    // Bound to m_context, so it does not run once the updater is destroyed.
    QTimer::singleShot(0, &m_context, [this] { m_retired.clear(); });
}

void FeedUpdater::publish()
{
    const bool check = canCheck();
    const bool session = sessionInProgress();
    // Observers hear changes only. Going from fetchingFeed to waitingToShow turns canCheck() true
    // and is announced, while the session stays in progress and is not. The new value is stored
    // before the notice, so a nested publish() does not repeat it.
    if (check != m_publishedCanCheck) {
        m_publishedCanCheck = check;
        m_canCheckObservers.notify(check);
    }
    if (session != m_publishedSession) {
        m_publishedSession = session;
        m_sessionObservers.notify(session);
    }
}

void FeedUpdater::schedule(double seconds)
{
    m_timer = ScopedTimer(*m_environment.executor,
                          m_environment.executor->scheduleAfter(seconds, [this] { onScheduledCheckDue(); }));
}

void FeedUpdater::onScheduledCheckDue()
{
    if (!m_automaticallyChecks)
        return;
    // Any check since this timer was set moves the next one a day on.
    if (const double wait = secondsUntilDue(); wait > 0) {
        // If the user checks 10 hours into a 24-hour timer, 14 hours have passed when it fires,
        // and it is set again for the remaining 10 hours, or 36,000 seconds.
        schedule(wait);
        return;
    }
    // A refused or busy check waits a whole interval; the delegate can still ask earlier.
    schedule(checkInterval);
    checkForUpdatesInBackground();
}

double FeedUpdater::secondsUntilDue()
{
    const std::optional<QDateTime> last = UpdaterDefaults::lastCheck(*m_environment.defaults);
    // No remembered check means one is due at once.
    if (!last)
        return 0;
    const QDateTime current = now();
    if (*last > current) {
        // The clock went back (or was far ahead then): count from now, rather than wait for years.
        UpdaterDefaults::setLastCheck(*m_environment.defaults, current);
        return checkInterval;
    }
    const double elapsed = double(last->msecsTo(current)) / 1000.0;
    // After 6 hours 64,800 seconds remain; after 30 hours the difference is negative and becomes
    // 0, so an overdue check runs without delay.
    return std::clamp(checkInterval - elapsed, 0.0, checkInterval);
}

QDateTime FeedUpdater::now() const
{
    return m_environment.wallClock().toUTC();
}

QString FeedUpdater::finalPath() const
{
    // Needs m_release, so the path must be taken before endSession() clears it.
    return QDir(m_settings.downloadDirectory)
        .filePath(safeFileName(m_release->update.downloadUrl, m_release->update.version));
}

QString FeedUpdater::partPath() const
{
    // Lies in the same folder as the final file, so finishing is a rename within one directory.
    return finalPath() + QStringLiteral(".part");
}

} // namespace vantrel
