// Order and containment of names as a person reads them.
#include "Vantrel/launcher/model/LocalizedText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(LocalizedTextTest, ComparesNumbersByValueAndIgnoresCase)
{
    const LocalizedText text;
    struct Row {
        QString a;
        QString b;
        int expected;
    };
    const std::vector<Row> rows{
        {"App 2", "App 10", -1}, {"app 10", "App 9", 1},    {"apple", "Apple", 0}, {"a", "B", -1}, {"", "a", -1},
        {"Zoe", "Zoë", -1},      {"Éditeur", "Editor", -1}, {"v1.10", "v1.9", 1},  {"x", "x", 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(sign(text.compare(row.a, row.b)), row.expected)
            << row.a.toStdString() << " / " << row.b.toStdString();
}

TEST(LocalizedTextTest, ContainsIgnoresCaseAccentsAndWidth)
{
    struct Row {
        QString text;
        QString query;
        bool expected;
    };
    const std::vector<Row> rows{
        {"Café", "cafe", true},
        {"café", "CAFÉ", true},
        {"Cafe\u0301", "café", true},  // decomposed on one side only
        {"Ａｐｐ", "app", true},       // full-width letters
        {"ﬁle manager", "file", true}, // a ligature
        {"Ångström", "angstrom", true},
        {"naïve", "NAIVE", true},
        {"Mail", "mali", false},
        {"", "a", false},
        {"anything", "", true},
        {"🙂 smile", "🙂", true},
        // The kana voicing marks are part of the letter.
        {"ガイド", "カ", false},
        {"がいど", "が", true},
        {"ｶﾞｲﾄﾞ", "ガイド", true}, // half-width kana
    };
    for (const Row &row : rows)
        EXPECT_EQ(LocalizedText::contains(row.text, row.query), row.expected)
            << row.text.toStdString() << " / " << row.query.toStdString();
}

// Names of any length are matched within their first 1,024 characters, in time that grows linearly.
TEST(LocalizedTextTest, LongTextsAreSearchedWithinTheirBeginning)
{
    const QString accented(100 * 1024, QChar(u'é'));
    EXPECT_TRUE(LocalizedText::contains(accented, "eee"));
    EXPECT_TRUE(LocalizedText::contains(accented + "needle", "e"));
    EXPECT_FALSE(LocalizedText::contains(accented + "needle", "needle"));
    EXPECT_TRUE(LocalizedText::contains(QString(1023, 'a') + "Bc", "ab"));
    EXPECT_FALSE(LocalizedText::contains(QString(1023, 'a') + "Bc", "bc"));
    // A surrogate pair across the limit is dropped whole, not cut in half.
    const QString emoji = QString(1023, 'a') + QStringLiteral("🙂");
    EXPECT_EQ(LocalizedText::searchKey(emoji), QString(1023, 'a'));
}

} // namespace
