// The program's own text tables as compiled into it: lookups in both languages, and a Japanese
// entry for every text the program shows.
#include "Vantrel/services/L10n.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct TranslationsTest : ::testing::Test {
    test::EnglishTexts texts;
};

// The texts the program passes to L10n::tr("..." "..."), L10n::trn or updaterText("..."), adjacent literals
// joined and the escapes \" and \\ undone; tests, which pass keys of their own, left out.
QStringList keysInTheSources()
{
    const QRegularExpression call(R"re(\b(?:L10n::trn?|updaterText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*)")re");
    const QString root = QStringLiteral(VANTREL_SOURCE_DIR);
    QStringList keys;
    int files = 0;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // Build trees hold generated code.
        if (relative.startsWith("build") || relative.startsWith(".") || relative.contains("/tests/")
            || relative.startsWith("tests/"))
            continue;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(source); match.hasNext();) {
            QString key;
            for (auto part = literal.globalMatch(match.next().captured(1)); part.hasNext();)
                key += part.next().captured(1);
            key.replace("\\\"", "\"").replace("\\\\", "\\");
            keys.append(key);
        }
    }
    EXPECT_GT(files, 10);
    return keys;
}

// Every key of one table, read from its source, in the table's order.
QStringList keysInTable(const char *name)
{
    QStringList keys;
    QFile file(QStringLiteral(VANTREL_SOURCE_DIR "/resources/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"source")
            keys.append(xml.readElementText());
    }
    EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
    return keys;
}

// Every key of both tables.
QStringList keysInTheTables()
{
    return keysInTable("Vantrel_en.ts") + keysInTable("Vantrel_ja.ts");
}

} // namespace

TEST_F(TranslationsTest, TheBuiltInTablesServeBothLanguages)
{
    // The one key that is no English sentence has an entry in each table.
    EXPECT_EQ(L10n::entry("en", "Japanese language name"), "Japanese");
    EXPECT_EQ(L10n::entry("ja", "Japanese language name"), "日本語");
    // The English table holds only the texts that differ from their keys.
    EXPECT_EQ(L10n::entry("en", "App"), std::nullopt);
    EXPECT_EQ(L10n::tr("App"), "App");
    texts.setLanguage(AppLanguagePreference::japanese);
    EXPECT_EQ(L10n::tr("Version %1$@ (build %2$@)", {"1.2", "34"}), "バージョン 1.2（ビルド 34）");
}

// Counts read as English and Japanese say them: one window, two windows; Japanese has one form.
TEST_F(TranslationsTest, CountedTextsTakeTheFormOfTheirCount)
{
    const QString returned = QStringLiteral("Returned %1$@ windows to their original displays. %2$@ remaining.");
    const QString removed = QStringLiteral("Removed %1$@ closed windows from the list.");
    EXPECT_EQ(L10n::trn(returned, 1, {"1", "0"}), "Returned 1 window to its original display. 0 remaining.");
    EXPECT_EQ(L10n::trn(returned, 2, {"2", "1"}), "Returned 2 windows to their original displays. 1 remaining.");
    EXPECT_EQ(L10n::trn(returned, 0, {"0", "3"}), "Returned 0 windows to their original displays. 3 remaining.");
    EXPECT_EQ(L10n::trn(removed, 1, {"1"}), "Removed 1 closed window from the list.");
    // A text without forms is served as tr() serves it.
    EXPECT_EQ(L10n::trn("App", 1), "App");
    texts.setLanguage(AppLanguagePreference::japanese);
    EXPECT_EQ(L10n::trn(removed, 1, {"1"}), "閉じられた 1 個のウインドウをリストから削除しました。");
    EXPECT_EQ(L10n::trn(removed, 4, {"4"}), "閉じられた 4 個のウインドウをリストから削除しました。");
}

// A key twice in one table (two branches adding the same text) would be dropped by the table
// compiler, keeping whichever entry it met first.
TEST_F(TranslationsTest, EachTableHoldsAKeyOnce)
{
    for (const char *name : {"Vantrel_en.ts", "Vantrel_ja.ts"}) {
        const QStringList keys = keysInTable(name);
        EXPECT_GT(keys.size(), 1) << name;
        QSet<QString> seen;
        for (const QString &key : keys) {
            EXPECT_FALSE(seen.contains(key)) << name << " holds twice: " << key.toStdString();
            seen.insert(key);
        }
    }
}

// Every text the program passes to L10n::tr, and every updater text marked with updaterText (the
// updater is translated through a hook), must have a Japanese entry, so none ships untranslated.
TEST_F(TranslationsTest, EveryTranslatedTextHasAJapaneseEntry)
{
    const QStringList keys = keysInTheSources();
    ASSERT_TRUE(keys.contains("Preparing preview…"));
    ASSERT_TRUE(keys.contains("Could not control this window (AX: %1$@). Refresh the list and try again."));
    ASSERT_TRUE(keys.contains("Could not check for updates. %1$@"));
    ASSERT_TRUE(keys.contains("Release %1$@ in the update feed has a version that cannot be read: \"%2$@\"."));
    for (const QString &key : keys)
        EXPECT_TRUE(L10n::entry("ja", key)) << "no Japanese entry for: " << key.toStdString();
}

// The keys stay the English texts the program was first written with; where one names a place or
// symbol of that platform, both tables give the Linux wording.
TEST_F(TranslationsTest, NoTextNamesAnotherPlatform)
{
    const QStringList english = {"Dock",
                                 "System Settings",
                                 "Privacy & Security",
                                 "Apple menu",
                                 "macOS",
                                 "Mac",
                                 "Finder",
                                 "menu bar",
                                 "⌘",
                                 "⌃",
                                 "⌥",
                                 "⇧"};
    const QStringList japanese = {"Dock",
                                  "システム設定",
                                  "プライバシーとセキュリティ",
                                  "Apple メニュー",
                                  "macOS",
                                  "Mac",
                                  "Finder",
                                  "メニューバー",
                                  "⌘",
                                  "⌃",
                                  "⌥",
                                  "⇧"};
    QStringList keys = keysInTheSources() + keysInTheTables();
    keys.removeDuplicates();
    ASSERT_GT(keys.size(), 50);
    // Placeholders are filled with a key's own text so that nothing is hidden behind them.
    const QStringList arguments = {"1", "2", "3"};
    for (const QString &key : keys) {
        texts.setLanguage(AppLanguagePreference::english);
        const QString inEnglish = L10n::tr(key, arguments);
        texts.setLanguage(AppLanguagePreference::japanese);
        const QString inJapanese = L10n::tr(key, arguments);
        for (const QString &name : english) {
            EXPECT_FALSE(
                QRegularExpression("\\b" + QRegularExpression::escape(name) + "(?!\\w)").match(inEnglish).hasMatch())
                << inEnglish.toStdString() << " names " << name.toStdString();
        }
        for (const QString &name : japanese)
            EXPECT_FALSE(inJapanese.contains(name)) << inJapanese.toStdString() << " names " << name.toStdString();
    }
}
