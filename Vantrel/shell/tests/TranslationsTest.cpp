// The program's own text tables as compiled into it: lookups in both languages, and a Japanese
// entry for every text the program shows.
#include "Vantrel/services/L10n.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct TranslationsTest : ::testing::Test {
    test::EnglishTexts texts;
};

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

// Every text the program passes to L10n::tr, and every updater text marked with updaterText (the
// updater is translated through a hook), must have a Japanese entry, so none ships untranslated.
TEST_F(TranslationsTest, EveryTranslatedTextHasAJapaneseEntry)
{
    // L10n::tr("..." "...") or updaterText("..."), adjacent literals joined; escapes \" and \\ undone.
    const QRegularExpression call(R"re(\b(?:L10n::tr|updaterText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*)")re");
    const QString root = QStringLiteral(VANTREL_SOURCE_DIR);
    QStringList keys;
    int files = 0;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // Tests pass keys of their own; build trees hold generated code.
        if (relative.startsWith("build") || relative.startsWith(".") || relative.contains("/tests/")
            || relative.startsWith("tests/"))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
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
    ASSERT_GT(files, 10);
    ASSERT_TRUE(keys.contains("Preparing preview…"));
    ASSERT_TRUE(keys.contains("Could not control this window (AX: %1$@). Refresh the list and try again."));
    ASSERT_TRUE(keys.contains("Could not check for updates. %1$@"));
    ASSERT_TRUE(keys.contains("Release %1$@ in the update feed has a version that cannot be read: \"%2$@\"."));
    for (const QString &key : keys)
        EXPECT_TRUE(L10n::entry("ja", key)) << "no Japanese entry for: " << key.toStdString();
}
