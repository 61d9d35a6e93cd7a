// The project's own updater as the program makes it for the update service.
#include "core/UpdateConfiguration.h"
#include "core/runtime/VirtualClock.h"
#include "Vantrel/shell/assembly/FeedUpdaterFactory.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace vantrel;

namespace {

// Makes updaters through the factory function and compares the text start() returns with the
// expected sentence, first in English and then in Japanese. One factory serves both rows, so the
// language must be looked up after the factory exists, not fixed when it is made. The feed and key
// belong to a complete configuration, which leaves the version "dev" as the reason for the
// expected refusal.
const QString validFeed = QStringLiteral("https://updates.example/vantrel/releases.xml");
// 32 bytes become 44 Base64 characters, the last of them one '=' of padding.
const QString validKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());

} // namespace

TEST(FeedUpdaterFactoryTest, TheProgramsUpdaterSpeaksTheInterfaceLanguage)
{
    // Neither delegate is reached: the updater refuses to start before any check.
    struct Delegates final : UpdaterDelegate, UpdaterUserDriverDelegate {
        std::optional<UpdateCheckRefusal> mayPerformCheck(UpdateCheckKind) override { return std::nullopt; }
        bool supportsGentleScheduledUpdateReminders() const override { return false; }
        bool shouldHandleShowingScheduledUpdate(const AvailableUpdate &, bool) override { return true; }
        void willHandleShowingUpdate(bool, const AvailableUpdate &, const UpdateUserState &) override {}
        void willFinishUpdateSession() override {}
    } delegates;
    struct SilentPrompt final : UpdatePrompt {
        void offerUpdate(const AvailableUpdate &, std::function<void(bool)>) override {}
        void showDownloadStarted(std::function<void()>) override {}
        void showDownloadProgress(qint64, qint64) override {}
        void showMessage(UpdateMessageKind, const QString &) override {}
        void sessionEnded() override {}
    } prompt;
    test::EnglishTexts texts;
    VirtualClock clock;
    const UpdateService::UpdaterFactory make = feedUpdaterFactory(
        {&prompt, &texts.defaults, &clock, {}, [](const QString &) { return true; }, {}}, QStringLiteral("dev"));
    const std::pair<AppLanguagePreference, QString> rows[] = {
        {AppLanguagePreference::english, QStringLiteral("The running version \"dev\" cannot be read.")},
        {AppLanguagePreference::japanese, QStringLiteral("実行中のバージョン「dev」を読み取れません。")},
    };
    for (const auto &[language, text] : rows) {
        texts.setLanguage(language);
        // The same object is passed twice because it implements both delegate interfaces. Each
        // updater ends with its loop pass, before the delegates, prompt and clock declared outside
        // the loop.
        const std::unique_ptr<Updater> updater = make(UpdateConfiguration(validFeed, validKey), delegates, delegates);
        ASSERT_TRUE(updater);
        EXPECT_EQ(updater->start(), text);
    }
}
