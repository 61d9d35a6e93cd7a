// The program's texts in the interface language: English keys looked up in the "Localizable" tables.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vantrel {

class UserDefaults;

namespace L10n {

// The English text is the key. Arguments fill the positional placeholders "%1$@", "%2$@" (and
// "%@" in turn) in one pass; "%%" gives "%". A placeholder without an argument stays as written.
// The language is worked out anew on every call, so a changed preference applies at once.
QString tr(const QString &key, const QStringList &arguments = {});
// The same for a text about `count` things: the language's form for that count ("1 window",
// "2 windows"; Japanese has one form) when its table has forms for the key, else as tr().
QString trn(const QString &key, int count, const QStringList &arguments = {});

// "ja" or "en": the stored preference, or the preferred languages when it follows the system.
QString language();
// The "AppleLanguages" list in the user defaults when present (a preferred-languages override
// under its first platform's name; nothing on Linux writes it), else the system's locale settings
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), most preferred first.
QStringList preferredLanguages();

// The languages the program has texts in, in the order "ja", "en".
QStringList languages();
// The entry for `key` in one language's table; none when the table has no entry.
std::optional<QString> entry(const QString &language, const QString &key);
// The placeholder substitution of tr(): fillPlaceholders.
QString format(const QString &format, const QStringList &arguments);

// Process-wide state, set once at start-up; tests set and reset it.
// The user defaults that hold the language preference and "AppleLanguages"; none: nothing stored.
void setUserDefaults(UserDefaults *defaults);
// A language's "Localizable" table: the entry for a key, none when it has none. The program
// installs its own tables where it is assembled; a language without a table serves its keys.
using Table = std::function<std::optional<QString>(const QString &key)>;
void setTable(const QString &language, Table table);
// A language's forms of counted texts: the entry for a key and a count, none when it has none.
using CountedTable = std::function<std::optional<QString>(const QString &key, int count)>;
void setCountedTable(const QString &language, CountedTable table);
// Drops every table.
void resetTables();

} // namespace L10n
} // namespace vantrel
