// Where the program is assembled: every service on one platform, made and wired in start-up order.
#include "Vantrel/shell/assembly/AppServices.h"

#include "platform/desktop/DesktopOpener.h"
#include "platform/updater/UpdateBuildSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/assembly/FeedUpdaterFactory.h"
#include "Vantrel/shell/assembly/Translations.h"

#include <QLocale>

namespace vantrel {

namespace {

// Works on its own copy of the bundle, so the platform's BundleInfo stays as it was. Both fields
// are overwritten even when the feed has no value for them: an absent address or key replaces what
// the bundle held.
BundleInfo withReleaseFeed(BundleInfo bundle, const ReleaseFeed &feed)
{
    bundle.updateFeedURL = feed.url;
    bundle.updatePublicKey = feed.publicKey;
    return bundle;
}

// The language applications' names are shown in: the interface language, with the system
// locale's country when both name the same language (so a file's Name[ja_JP] comes before Name[ja]).
QString nameLanguage()
{
    const QString language = L10n::language();
    const QString system = QLocale::system().name();
    // With the system locale "ja_JP" the part before the underscore is "ja": the interface
    // language "ja" gives "ja_JP", while "en" stays "en".
    return system.section(u'_', 0, 0) == language ? system : language;
}

} // namespace

ReleaseFeed ReleaseFeed::ofBuild()
{
    return {UpdateBuildSettings::feedURL(), UpdateBuildSettings::publicKey()};
}

AppServices::Texts::Texts(UserDefaults &defaults)
{
    Translations::install();
    L10n::setUserDefaults(&defaults);
}

AppServices::Texts::~Texts()
{
    // L10n is process-wide and was given the address of the defaults, so that is withdrawn here.
    // As m_texts is the first member, this runs after every service has been destroyed.
    L10n::setUserDefaults(nullptr);
}

// Members are made in the order the class declares them, whatever the order written here: bundle
// has to stay ahead of release and permissions, which read it. A makeUpdater that is given
// replaces the feed updater, and prompt then goes unused.
AppServices::AppServices(Platform platform, UserDefaults &defaults, UpdatePrompt *prompt, ReleaseFeed feed,
                         UpdateService::UpdaterFactory makeUpdater)
    : m_texts(defaults),
      bundle(withReleaseFeed(platform.bundle, feed)),
      windows(platform),
      previews(platform),
      updates(platform.executor,
              makeUpdater ? std::move(makeUpdater)
                          : feedUpdaterFactory(
                              {prompt, &defaults, &platform.executor, {}, &desktop::openWithDesktopDefault, {}},
                              UpdateBuildSettings::runningVersion())),
      release(bundle),
      permissions(platform.permissions, bundle.path),
      launcherShortcut(platform.hotKeys, platform.executor, GlobalShortcut::launcherSignature),
      displayShortcut(platform.hotKeys, platform.executor, GlobalShortcut::displaySignature),
      settings(defaults, platform.displays)
{
    Workspace &workspace = platform.workspace;
    // Set once here for the start, then again at each change of language. nameLanguage() asks
    // L10n, which m_texts has already tied to the defaults. The settings object is both sender and
    // context, so the connection ends with it.
    workspace.setNameLanguage(nameLanguage());
    QObject::connect(&settings, &AppSettings::languagePreferenceChanged, &settings,
                     [&workspace] { workspace.setNameLanguage(nameLanguage()); });
}

std::unique_ptr<AppServices> assembleServices(Platform platform, UserDefaults &defaults, UpdatePrompt *prompt,
                                              ReleaseFeed feed, UpdateService::UpdaterFactory makeUpdater)
{
    return std::make_unique<AppServices>(platform, defaults, prompt, std::move(feed), std::move(makeUpdater));
}

} // namespace vantrel
