// The interface language: the user's choice, how the system's languages resolve it, and its store.
#pragma once

#include "core/UserDefaults.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vantrel {

enum class DisplayLanguage { japanese, english };

enum class AppLanguagePreference { system, japanese, english };

inline constexpr std::array<AppLanguagePreference, 3> allAppLanguagePreferences{
    AppLanguagePreference::system, AppLanguagePreference::japanese, AppLanguagePreference::english};

// "ja", "en"; "system", "ja", "en". Constructing from any other string gives nothing.
QString rawValue(DisplayLanguage language);
QString rawValue(AppLanguagePreference preference);
std::optional<DisplayLanguage> displayLanguageFromRaw(const QString &raw);
std::optional<AppLanguagePreference> appLanguagePreferenceFromRaw(const QString &raw);

// Japanese when the first tag's primary subtag is "ja" (any case, "-" or "_"); else English.
DisplayLanguage resolve(const QStringList &preferredLanguages);
// The system choice resolves the list; the others ignore it.
DisplayLanguage resolve(AppLanguagePreference preference, const QStringList &preferredLanguages);

// "ja" or "en" under the key; following the system removes it.
class AppLanguageStore final {
public:
    static constexpr QLatin1StringView defaultKey{"Vantrel.languagePreference.v1"};

    // The defaults must outlive the store.
    explicit AppLanguageStore(UserDefaults &defaults, QString key = QString(defaultKey));

    // Compared exactly: anything but "system", "ja" and "en" (or no string) loads as system.
    AppLanguagePreference load() const;
    void save(AppLanguagePreference preference);

private:
    UserDefaults *m_defaults;
    QString m_key;
};

} // namespace vantrel
