// The project's own updater: reads the signed release feed over HTTPS, offers the newest newer
// release, and opens a download only after its Ed25519 signature verified.
#pragma once

#include "core/UpdateConfiguration.h"
#include "core/runtime/Executor.h"
#include "platform/ObserverList.h"
#include "platform/Updater.h"
#include "platform/updater/HttpsGet.h"
#include "platform/updater/UpdateFeed.h"
#include "platform/updater/UpdatePrompt.h"
#include "platform/updater/UpdaterDefaults.h"
#include "platform/updater/UpdaterTexts.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace vantrel {

class FeedUpdater final : public Updater {
public:
    struct Settings {
        QUrl feedUrl;                         // https, validated by start()
        QByteArray publicKey;                 // the 32-byte Ed25519 key that signs downloads
        QString runningVersion;               // "1.2.3"
        QString downloadDirectory;            // verified downloads are kept here for the opener
        std::optional<QSslConfiguration> tls; // empty: the system's trusted certificates
        bool automaticChecksByDefault = true; // until the user chooses
        int transferTimeoutMs = 60'000;       // without progress
    };
    struct Environment {
        UpdatePrompt *prompt = nullptr;
        UserDefaults *defaults = nullptr;     // remembers the setting and the last check
        Executor *executor = nullptr;         // runs the automatic schedule
        std::function<QDateTime()> wallClock; // remembered check times; empty: the system clock
        // The desktop's default handler for a file (desktop::openWithDesktopDefault); tests record instead.
        std::function<bool(const QString &path)> open;
        // Every text shown to the user goes through it (L10n::tr in the program); empty: English.
        UpdaterTexts::Translate translate;
    };

    // The settings for a validated feed configuration: the key decoded, downloads kept in the
    // user's cache folder, the system's trusted certificates.
    static Settings settingsFor(const UpdateConfiguration &configuration, const QString &runningVersion);

    // The updater and its version on one line, with the signature library it verifies with:
    // "Vantrel Updater 0.1.0 (signatures: libsodium 1.0.18)". The updater is built with the program.
    static QString nameAndVersion();

    // Seconds between scheduled checks: at most one a day.
    static constexpr double checkInterval = 24 * 60 * 60;

    FeedUpdater(Settings settings, Environment environment, UpdaterDelegate &delegate,
                UpdaterUserDriverDelegate &userDriverDelegate);
    ~FeedUpdater() override;

    std::optional<QString> start() override;
    bool canCheck() const override;
    bool sessionInProgress() const override;
    bool automaticallyChecks() const override { return m_automaticallyChecks; }
    void setAutomaticallyChecks(bool enabled) override;
    Subscription subscribeCanCheck(std::function<void(bool)> onChange) override;
    Subscription subscribeSessionInProgress(std::function<void(bool)> onChange) override;
    Subscription subscribeAutomaticallyChecks(std::function<void(bool)> onChange) override;
    void checkForUpdatesInBackground() override;
    void checkForUpdates() override;

    // Why the latest session failed, also when it was a quiet background check; empty otherwise.
    QString lastError() const { return m_lastError; }

private:
    enum class Phase { idle, fetchingFeed, waitingToShow, offering, downloading };

    void beginSession(bool userInitiated);
    void endSession();
    void failSession(const QString &message);
    void onFeedDone(std::optional<QString> error);
    void onReleaseFound(const UpdateFeed::Release &release);
    void offer();
    void onAnswer(bool install);
    void startDownload();
    void onDownloadDone(std::optional<QString> error);
    void cancelDownload();
    void finishDownload();
    void discardDownload();
    void retireTransfer();
    void publish();
    void schedule(double seconds);
    void onScheduledCheckDue();
    double secondsUntilDue();
    QDateTime now() const;
    QString partPath() const;
    QString finalPath() const;

    Settings m_settings;
    Environment m_environment;
    UpdaterDelegate &m_delegate;
    UpdaterUserDriverDelegate &m_userDriverDelegate;
    UpdaterTexts m_texts;

    bool m_started = false;
    bool m_automaticallyChecks = true;
    Phase m_phase = Phase::idle;
    bool m_userInitiated = false;
    std::optional<UpdateFeed::Release> m_release;
    quint64 m_offerId = 0;
    QString m_lastError;

    bool m_publishedCanCheck = false;
    bool m_publishedSession = false;
    ObserverList<bool> m_canCheckObservers;
    ObserverList<bool> m_sessionObservers;
    ObserverList<bool> m_automaticObservers;

    QObject m_context; // deferred clean-up runs against it
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpsGet> m_transfer;
    std::vector<std::unique_ptr<HttpsGet>> m_retired;
    QByteArray m_feedData;
    std::unique_ptr<QFile> m_download;
    ScopedTimer m_timer;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace vantrel
