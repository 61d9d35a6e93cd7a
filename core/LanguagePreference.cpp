// The interface language: the user's choice, how the system's languages resolve it, and its store.
#include "core/LanguagePreference.h"

namespace vantrel {

// Maps the language choice to and from its stored text and settles which language to display. A
// stored choice is read by load(), and resolve() turns it into Japanese or English, consulting the
// system's list only when the choice is to follow the system. Text that is not recognised falls
// back to following the system.
QString rawValue(DisplayLanguage language)
{
    return language == DisplayLanguage::japanese ? QStringLiteral("ja") : QStringLiteral("en");
}

QString rawValue(AppLanguagePreference preference)
{
    switch (preference) {
    case AppLanguagePreference::system:
        return QStringLiteral("system");
    case AppLanguagePreference::japanese:
        return QStringLiteral("ja");
    case AppLanguagePreference::english:
        return QStringLiteral("en");
    }
    return {};
}

std::optional<DisplayLanguage> displayLanguageFromRaw(const QString &raw)
{
    for (DisplayLanguage language : {DisplayLanguage::japanese, DisplayLanguage::english})
        if (raw == rawValue(language))
            return language;
    return std::nullopt;
}

std::optional<AppLanguagePreference> appLanguagePreferenceFromRaw(const QString &raw)
{
    // Comparing against rawValue() keeps the spellings in one place, so reading and writing cannot
    // drift apart.
    for (AppLanguagePreference preference : allAppLanguagePreferences)
        if (raw == rawValue(preference))
            return preference;
    return std::nullopt;
}

DisplayLanguage resolve(const QStringList &preferredLanguages)
{
    if (preferredLanguages.isEmpty())
        return DisplayLanguage::english;
    // Only the first tag counts: "ja_JP" becomes "ja-jp" and gives Japanese, while a list of "fr",
    // "ja" gives English.
    const QString tag = preferredLanguages.first().toLower().replace(u'_', u'-');
    const QStringList pieces = tag.split(u'-', Qt::SkipEmptyParts);
    // An empty tag or a lone "-" leaves no pieces, so first() needs this guard. Comparing the
    // whole piece keeps a tag such as "jav" from matching.
    if (!pieces.isEmpty() && pieces.first() == QLatin1StringView("ja"))
        return DisplayLanguage::japanese;
    return DisplayLanguage::english;
}

DisplayLanguage resolve(AppLanguagePreference preference, const QStringList &preferredLanguages)
{
    switch (preference) {
    case AppLanguagePreference::japanese:
        return DisplayLanguage::japanese;
    case AppLanguagePreference::english:
        return DisplayLanguage::english;
    case AppLanguagePreference::system:
        break;
    }
    return resolve(preferredLanguages);
}

AppLanguageStore::AppLanguageStore(UserDefaults &defaults, QString key) : m_defaults(&defaults), m_key(std::move(key))
{
}

AppLanguagePreference AppLanguageStore::load() const
{
    const std::optional<QString> stored = m_defaults->string(m_key);
    return stored ? appLanguagePreferenceFromRaw(*stored).value_or(AppLanguagePreference::system)
                  : AppLanguagePreference::system;
}

void AppLanguageStore::save(AppLanguagePreference preference)
{
    // An absent key loads as system, so removing it round-trips the choice and leaves no older
    // "ja" or "en" behind.
    if (preference == AppLanguagePreference::system)
        m_defaults->remove(m_key);
    else
        m_defaults->setString(m_key, rawValue(preference));
}

} // namespace vantrel
