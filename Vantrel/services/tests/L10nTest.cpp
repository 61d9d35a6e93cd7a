/*
 * Checks how L10n picks a language and turns a key and arguments into text. The stored choice
 * comes first, then the first preferred language from the user defaults, then the locale
 * environment; the key is looked up in that language's table and serves as the text itself when
 * there is no entry. L10n keeps its defaults and tables globally, so the fixture installs its own
 * and takes them away again, and it fixes the locale variables so that the machine running the
 * tests has no influence.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "Vantrel/services/L10n.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace vantrel;

namespace {

// All four are handled together, since one left over from the caller's environment could override
// what a test sets.
const char *const localeVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale environment for one test and puts the previous one back.
class LocaleEnvironment final {
public:
    explicit LocaleEnvironment(const std::map<std::string, QString> &values)
    {
        for (const char *name : localeVariables) {
            // Only variables that exist are saved; a name missing from m_saved later means that it
            // was unset, which differs from being empty.
            if (qEnvironmentVariableIsSet(name))
                m_saved[name] = qgetenv(name);
            // A name the test does not give is removed and does not keep its old value.
            const auto it = values.find(name);
            if (it != values.end())
                qputenv(name, it->second.toUtf8());
            else
                qunsetenv(name);
        }
    }
    ~LocaleEnvironment()
    {
        // Instances may be nested: an inner one puts back the values of the outer one, provided
        // they are destroyed in reverse order, as scopes do.
        for (const char *name : localeVariables) {
            const auto it = m_saved.find(name);
            if (it != m_saved.end())
                qputenv(name, it->second);
            else
                qunsetenv(name);
        }
    }
    // A copy would restore the environment a second time, possibly over newer values.
    LocaleEnvironment(const LocaleEnvironment &) = delete;
    LocaleEnvironment &operator=(const LocaleEnvironment &) = delete;

private:
    std::map<std::string, QByteArray> m_saved;
};

// A table of a few entries, in place of the program's own.
L10n::Table table(std::map<QString, QString> entries)
{
    // The function owns its entries, so it stays valid after table() has returned.
    return [entries = std::move(entries)](const QString &key) -> std::optional<QString> {
        const auto it = entries.find(key);
        return it == entries.end() ? std::nullopt : std::optional(it->second);
    };
}

// L10n reads this test's defaults and tables; the texts of the program's own tables are checked
// where they are compiled in.
struct L10nTest : ::testing::Test {
    // Declared before the store, which refers to it.
    MemoryUserDefaults defaults;
    AppLanguageStore store{defaults};
    // With the C locale and no stored languages, the result falls back to English.
    LocaleEnvironment environment{std::map<std::string, QString>{{"LANG", "C.UTF-8"}}};

    L10nTest()
    {
        L10n::setUserDefaults(&defaults);
        L10n::setTable("ja", table({{"Preparing preview…", "プレビューを準備中…"},
                                    {"App", "アプリ"},
                                    {"Version %1$@ (build %2$@)", "バージョン %1$@（ビルド %2$@）"},
                                    {"Japanese language name", "日本語"}}));
        // Almost empty on purpose: other English texts have to come from the key itself.
        L10n::setTable("en", table({{"Japanese language name", "Japanese"}}));
    }
    ~L10nTest() override
    {
        // L10n holds a pointer to the defaults member, so it has to be cleared before that member
        // is destroyed.
        L10n::setUserDefaults(nullptr);
        L10n::resetTables();
    }
    void setAppleLanguages(const QStringList &list) { defaults.setStringList("AppleLanguages", list); }
};

const QString preparing = QStringLiteral("Preparing preview…");
const QString preparingJa = QStringLiteral("プレビューを準備中…");

} // namespace

TEST_F(L10nTest, ChoiceAndPreferredLanguagesDecideTheLanguage)
{
    struct Row {
        AppLanguagePreference preference;
        std::optional<QStringList> appleLanguages; // none: not stored
        QString language;
    };
    // Only the first preferred language counts: "zh-Hans" followed by "ja" gives English. Its
    // language part decides, whatever the case or separator, so "ja_JP" and "JA" give Japanese,
    // while the region in "en-JP" does not.
    const std::vector<Row> rows = {
        {AppLanguagePreference::english, QStringList{"ja-JP", "en"}, "en"},
        {AppLanguagePreference::japanese, QStringList{"en-US"}, "ja"},
        {AppLanguagePreference::system, QStringList{"ja_JP"}, "ja"},
        {AppLanguagePreference::system, QStringList{"JA"}, "ja"},
        {AppLanguagePreference::system, QStringList{"ja-Hira", "en"}, "ja"},
        {AppLanguagePreference::system, QStringList{"zh-Hans", "ja"}, "en"},
        {AppLanguagePreference::system, QStringList{"en-JP"}, "en"},
        {AppLanguagePreference::system, QStringList{}, "en"},
        {AppLanguagePreference::system, std::nullopt, "en"}, // the environment says C
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.appleLanguages.value_or(QStringList{"<none>"}).join(',').toStdString());
        store.save(row.preference);
        // Set or removed in each row, so that no list is left over from the row before.
        if (row.appleLanguages)
            setAppleLanguages(*row.appleLanguages);
        else
            defaults.remove("AppleLanguages");
        EXPECT_EQ(L10n::language(), row.language);
        EXPECT_EQ(L10n::tr("Preparing preview…"), row.language == "ja" ? preparingJa : preparing);
    }
}

TEST_F(L10nTest, ChangingThePreferenceAppliesToTheNextText)
{
    setAppleLanguages({"ja-JP"});
    EXPECT_EQ(L10n::tr("App"), "アプリ");
    // Nothing tells L10n about the change; the next tr() has to read the stored choice again.
    store.save(AppLanguagePreference::english);
    EXPECT_EQ(L10n::tr("App"), "App");
    store.save(AppLanguagePreference::system);
    EXPECT_EQ(L10n::tr("App"), "アプリ");
    // A stored value other than the known ones follows the system.
    defaults.setString(QString(AppLanguageStore::defaultKey), "JA");
    // With English as the system language, reading "JA" as a choice of Japanese would give the
    // other text.
    setAppleLanguages({"en"});
    EXPECT_EQ(L10n::tr("App"), "App");
}

TEST_F(L10nTest, PreferredLanguagesFromTheLocaleEnvironment)
{
    struct Row {
        std::map<std::string, QString> environment;
        QStringList expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. The encoding after the dot and the
    // modifier after @ are cut off, and LANGUAGE is split at colons into several entries.
    const std::vector<Row> rows = {
        {{{"LANG", "ja_JP.UTF-8"}}, {"ja_JP"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.eucJP"}}, {"ja_JP"}},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, {"en_GB"}},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en_US"}}, {"ja", "en_US"}},
        {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, {}}, // as gettext: LANGUAGE needs a locale other than C
        {{{"LC_ALL", "POSIX"}, {"LANG", "ja_JP.UTF-8"}}, {}},
        {{{"LANG", "ca_ES@valencia"}}, {"ca_ES"}},
        {{}, {}},
    };
    defaults.remove("AppleLanguages");
    for (const Row &row : rows) {
        // Lives for one turn of the loop, so each row starts from the fixture's environment.
        LocaleEnvironment environment(row.environment);
        EXPECT_EQ(L10n::preferredLanguages(), row.expected) << row.expected.join(',').toStdString();
    }
    {
        LocaleEnvironment environment(std::map<std::string, QString>{{"LANG", "ja_JP.UTF-8"}});
        EXPECT_EQ(L10n::language(), "ja");
        // "AppleLanguages" in the user defaults wins over the environment; a value of another
        // kind counts as absent.
        setAppleLanguages({"en-US"});
        EXPECT_EQ(L10n::language(), "en");
        defaults.setString("AppleLanguages", "en-US");
        EXPECT_EQ(L10n::language(), "ja");
        // Without user defaults there is neither a stored choice nor a language list, so the
        // environment decides.
        L10n::setUserDefaults(nullptr);
        EXPECT_EQ(L10n::language(), "ja");
    }
}

TEST_F(L10nTest, MissingEntriesAndArguments)
{
    store.save(AppLanguagePreference::english);
    EXPECT_EQ(L10n::tr("Version %1$@ (build %2$@)", {"1.2", "34"}), "Version 1.2 (build 34)");
    // A key without an entry becomes the format, and its arguments are still filled in.
    EXPECT_EQ(L10n::tr("No entry anywhere for %1$@", {"this"}), "No entry anywhere for this");
    EXPECT_EQ(L10n::tr("Japanese language name"), "Japanese");
    store.save(AppLanguagePreference::japanese);
    EXPECT_EQ(L10n::tr("Version %1$@ (build %2$@)", {"1.2", "34"}), "バージョン 1.2（ビルド 34）");
    EXPECT_EQ(L10n::tr("No entry anywhere for %1$@", {"this"}), "No entry anywhere for this");
    EXPECT_EQ(L10n::tr("Japanese language name"), "日本語");
    EXPECT_EQ(L10n::entry("en", "Japanese language name"), "Japanese");
    EXPECT_EQ(L10n::entry("ja", "Japanese language name"), "日本語");
    // entry() reports a missing text as none, where tr() would fall back to the key.
    EXPECT_EQ(L10n::entry("en", "App"), std::nullopt);
    EXPECT_EQ(L10n::entry("fr", "App"), std::nullopt);
    EXPECT_EQ(L10n::languages(), (QStringList{"ja", "en"}));

    // A language without a table serves the keys themselves.
    L10n::setTable("ja", {});
    EXPECT_EQ(L10n::tr("Version %1$@ (build %2$@)", {"1.2", "34"}), "Version 1.2 (build 34)");
}

TEST_F(L10nTest, PlaceholderSafety)
{
    struct Row {
        QString format;
        QStringList arguments;
        QString expected;
    };
    // A numbered placeholder takes the argument at that place, counting from 1, and a plain %@
    // takes the next one in turn. Whatever has no argument or is not a known placeholder stays as
    // written, including 0, numbers too large to hold and a lone percent sign; %% becomes one
    // percent sign.
    const std::vector<Row> rows = {
        {"%1$@ and %2$@", {"a", "b"}, "a and b"},
        {"%2$@ before %1$@", {"a", "b"}, "b before a"},
        {"%1$@ and %2$@", {"a"}, "a and %2$@"},
        {"%1$@", {}, "%1$@"},
        {"%1$@ %1$@", {"x"}, "x x"},
        {"%1$@", {"%2$@", "never"}, "%2$@"}, // one pass: an argument is not read again
        {"%@ then %@", {"a"}, "a then %@"},
        {"100%% done", {}, "100% done"},
        {"%0$@ %10$@ %99999999999999999999$@", {"a"}, "%0$@ %10$@ %99999999999999999999$@"},
        {"%d %1$d %s 50% %", {"a"}, "%d %1$d %s 50% %"},
        {"%1$", {"a"}, "%1$"},
        {"%１$@", {"a"}, "%１$@"}, // full-width digit
        {"(%1$@)", {"ウインドウ"}, "(ウインドウ)"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(L10n::format(row.format, row.arguments), row.expected) << row.format.toStdString();

    // A table entry with more placeholders than the caller's arguments.
    store.save(AppLanguagePreference::japanese);
    // This entry asks for a third argument that its key does not mention, as a faulty translation
    // might. The surplus placeholders must stay visible and not read past the argument list.
    L10n::setTable("ja", [](const QString &key) -> std::optional<QString> {
        if (key == "Returning %1$@ of %2$@…")
            return QStringLiteral("%1$@ / %2$@ / %3$@");
        return std::nullopt;
    });
    EXPECT_EQ(L10n::tr("Returning %1$@ of %2$@…", {"1"}), "1 / %2$@ / %3$@");
    EXPECT_EQ(L10n::tr("Returning %1$@ of %2$@…", {"1", "3"}), "1 / 3 / %3$@");
}
