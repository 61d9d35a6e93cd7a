// An updater whose flags a test or a screenshot scene sets, with a count of the user's checks.
#pragma once

#include "platform/ObserverList.h"
#include "platform/Updater.h"
#include "Vantrel/services/UpdateService.h"

#include <memory>

namespace vantrel::test {

class ScriptedUpdater final : public Updater {
public:
    int userChecks = 0;
    int settingWrites = 0;
    // A write of the automatic-check setting is taken and changes nothing (as a managed setting).
    bool keepsItsSetting = false;

    std::optional<QString> start() override { return std::nullopt; }
    bool canCheck() const override { return m_canCheck; }
    bool sessionInProgress() const override { return m_session; }
    bool automaticallyChecks() const override { return m_automatic; }
    void setAutomaticallyChecks(bool enabled) override
    {
        ++settingWrites;
        if (keepsItsSetting)
            return;
        m_automatic = enabled;
        m_automaticObservers.notify(enabled);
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
    void checkForUpdatesInBackground() override {}
    void checkForUpdates() override { ++userChecks; }

    void setCanCheck(bool value)
    {
        m_canCheck = value;
        m_canCheckObservers.notify(value);
    }
    // The updater begins or ends presenting or installing an update.
    void setSessionInProgress(bool value)
    {
        m_session = value;
        m_sessionObservers.notify(value);
    }

private:
    bool m_canCheck = true;
    bool m_automatic = false;
    bool m_session = false;
    ObserverList<bool> m_canCheckObservers;
    ObserverList<bool> m_sessionObservers;
    ObserverList<bool> m_automaticObservers;
};

// An update service on a ScriptedUpdater: unconfigured until configure().
struct ScriptedUpdates {
    explicit ScriptedUpdates(Executor &executor)
        : service(executor, [this](const UpdateConfiguration &, UpdaterDelegate &, UpdaterUserDriverDelegate &) {
              auto made = std::make_unique<ScriptedUpdater>();
              updater = made.get();
              return made;
          })
    {
    }

    // Starts the service with a valid feed, which makes it configured.
    void configure()
    {
        BundleInfo bundle;
        bundle.updateFeedURL = QStringLiteral("https://updates.example/vantrel/releases.xml");
        bundle.updatePublicKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
        service.start(bundle);
    }

    ScriptedUpdater *updater = nullptr; // owned by the service, once configured
    UpdateService service;
};

} // namespace vantrel::test
