// The program's texts in the interface language: English keys looked up in the "Localizable" tables.
#include "Vantrel/services/L10n.h"

#include "core/LanguagePreference.h"
#include "core/PlaceholderText.h"
#include "core/UserDefaults.h"

#include <map>

namespace vantrel::L10n {

namespace {

// The preferred-languages list, under the name its first platform gives it; nothing on Linux writes
// it, so only a user (or a test) who sets it overrides the locale environment.
const QString appleLanguagesKey = QStringLiteral("AppleLanguages");

struct State {
    UserDefaults *defaults = nullptr;
    std::map<QString, Table> tables;
    std::map<QString, CountedTable> countedTables;
};

State &state()
{
    static State instance;
    return instance;
}

// "ja_JP.UTF-8" and "ja_JP@euro" name the language "ja_JP".
QString languageOfLocale(const QString &locale)
{
    QString name = locale.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
    if (name == u"C" || name == u"POSIX")
        return {};
    return name;
}

QStringList systemLanguages()
{
    QString locale;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
            break;
    }
    // As gettext does, LANGUAGE counts only when a locale other than C is in force.
    const QString primary = languageOfLocale(locale);
    if (primary.isEmpty())
        return {};
    QStringList list;
    for (const QString &item : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts)) {
        const QString language = languageOfLocale(item);
        if (!language.isEmpty())
            list.append(language);
    }
    if (list.isEmpty())
        list.append(primary);
    return list;
}

} // namespace

QStringList languages()
{
    return {QStringLiteral("ja"), QStringLiteral("en")};
}

QStringList preferredLanguages()
{
    if (UserDefaults *defaults = state().defaults) {
        if (std::optional<QStringList> list = defaults->stringList(appleLanguagesKey))
            return *list;
    }
    return systemLanguages();
}

QString language()
{
    AppLanguagePreference preference = AppLanguagePreference::system;
    if (UserDefaults *defaults = state().defaults)
        preference = AppLanguageStore(*defaults).load();
    return rawValue(resolve(preference, preferredLanguages()));
}

std::optional<QString> entry(const QString &language, const QString &key)
{
    const State &s = state();
    const auto it = s.tables.find(language);
    if (it == s.tables.end() || !it->second)
        return std::nullopt;
    return it->second(key);
}

QString format(const QString &format, const QStringList &arguments)
{
    return fillPlaceholders(format, arguments);
}

QString tr(const QString &key, const QStringList &arguments)
{
    return format(entry(language(), key).value_or(key), arguments);
}

QString trn(const QString &key, int count, const QStringList &arguments)
{
    const std::map<QString, CountedTable> &tables = state().countedTables;
    if (const auto table = tables.find(language()); table != tables.end() && table->second) {
        if (const std::optional<QString> form = table->second(key, count))
            return format(*form, arguments);
    }
    return tr(key, arguments);
}

void setUserDefaults(UserDefaults *defaults)
{
    state().defaults = defaults;
}

void setTable(const QString &language, Table table)
{
    state().tables[language] = std::move(table);
}

void setCountedTable(const QString &language, CountedTable table)
{
    state().countedTables[language] = std::move(table);
}

void resetTables()
{
    state().tables.clear();
    state().countedTables.clear();
}

} // namespace vantrel::L10n
