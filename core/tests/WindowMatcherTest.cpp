/*
 * Tests how windows known from one source are recognized among those of another, and how shorter
 * titles are derived from a browser's window title to help with that. A match needs the same
 * process, a frame within a tolerance and titles that do not contradict each other; anything
 * ambiguous gives no match. The pairing of whole lists applies that single match in both
 * directions. Titles are cut by user-perceived characters, so the last tests use text in which one
 * character takes several UTF-16 units.
 */
#include "core/ChromeWindowTitle.h"
#include "core/WindowMatcher.h"

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

using namespace vantrel;

namespace {

const Rect frameA{100, 100, 800, 600};

// Argument order matters here: two integers come first, the window id and then the process id. The
// rows below vary the process id to rule a candidate out.
WindowCandidate window(std::uint32_t id, std::int32_t pid, QString title, Rect frame, QStringList alternatives = {})
{
    return {id, pid, std::move(title), frame, std::move(alternatives)};
}

// Moves the frame sideways only, so a row using it tests the distance in x and nothing else.
Rect shifted(Rect r, double dx)
{
    r.x += dx;
    return r;
}

// Adds an offset to each of the four values, so a row can put one of them just past the tolerance
// while the others stay equal.
Rect changed(Rect r, double dx, double dy, double dw, double dh)
{
    return {r.x + dx, r.y + dy, r.width + dw, r.height + dh};
}

} // namespace

TEST(WindowCandidateTest, KnownTitlesAreTheNonEmptyTitles)
{
    // The empty alternative is dropped, and "Docs", which occurs as title and as alternative, is
    // counted once. An untitled window therefore has an empty set, not a set containing an empty
    // string that would match other untitled windows.
    const auto c = window(1, 1, "Docs", frameA, {"", "Docs", "Mail"});
    EXPECT_EQ(c.knownTitles(), (QSet<QString>{"Docs", "Mail"}));
    EXPECT_TRUE(window(1, 1, "", frameA, {""}).knownTitles().isEmpty());
}

TEST(WindowMatcherTest, UniqueMatch)
{
    // Each row is a query for process 7 at frameA; the expected value is the id of the candidate
    // chosen, or nullopt.
    struct Row {
        const char *name;
        QString title;
        QStringList alternatives;
        std::vector<WindowCandidate> candidates;
        std::optional<std::uint32_t> expected;
    };
    // clang-format off
    const Row rows[] = {
        {"another process never matches", "Docs", {}, {window(1, 99, "Docs", frameA)}, std::nullopt},
        {"same frame, no titles: the only candidate", "", {}, {window(1, 7, "", frameA)}, 1},
        {"two candidates, no titles: ambiguous", "", {}, {window(1, 7, "", frameA), window(2, 7, "", frameA)},
         std::nullopt},
        {"two candidates, the title picks the second", "Mail", {},
         {window(1, 7, "Docs", frameA), window(2, 7, "Mail", frameA)}, 2},
        {"two candidates with the same title: ambiguous", "Mail", {},
         {window(1, 7, "Mail", frameA), window(2, 7, "Mail", frameA)}, std::nullopt},
        {"both titled and different: none", "Docs", {}, {window(1, 7, "Mail", frameA)}, std::nullopt},
        {"candidate untitled: matches by frame", "Docs", {}, {window(1, 7, "", frameA)}, 1},
        {"query untitled: matches by frame", "", {}, {window(1, 7, "Mail", frameA)}, 1},
        {"an alternative title matches", "Docs - Google Chrome", {"Docs"}, {window(1, 7, "Docs", frameA)}, 1},
        {"a candidate's alternative title matches", "Docs", {}, {window(1, 7, "Other", frameA, {"Docs"})}, 1},
        {"6 points apart match", "", {}, {window(1, 7, "", shifted(frameA, 6))}, 1},
        {"6.5 points apart do not", "", {}, {window(1, 7, "", shifted(frameA, 6.5))}, std::nullopt},
        {"6 points off in every value match", "", {}, {window(1, 7, "", changed(frameA, -6, 6, -6, 6))}, 1},
        // Just past the frame tolerance in one value at a time.
        {"x 6.01 points off", "", {}, {window(1, 7, "", changed(frameA, 6.01, 0, 0, 0))}, std::nullopt},
        {"y 6.01 points off", "", {}, {window(1, 7, "", changed(frameA, 0, -6.01, 0, 0))}, std::nullopt},
        {"width 6.01 points off", "", {}, {window(1, 7, "", changed(frameA, 0, 0, 6.01, 0))}, std::nullopt},
        {"height 6.01 points off", "", {}, {window(1, 7, "", changed(frameA, 0, 0, 0, -6.01))}, std::nullopt},
        {"a title match outside the tolerance does not count", "Docs", {},
         {window(1, 7, "Docs", shifted(frameA, 50)), window(2, 7, "", frameA)}, 2},
        {"no candidates", "Docs", {}, {}, std::nullopt},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Process and frame filter the candidates before titles are compared. In the row with a
        // title match 50 points away, that candidate is already out, which leaves the untitled one
        // as the only choice. Titles decide between several remaining candidates, and they can
        // also reject a single one when both sides have titles and none is shared.
        EXPECT_EQ(WindowMatcher::uniqueMatch(7, row.title, frameA, row.candidates, row.alternatives), row.expected);
    }
}

TEST(WindowMatcherTest, UniqueMatchesPairsOnlyWhatIsUnambiguousBothWays)
{
    struct Row {
        const char *name;
        // The expected map goes from record id to candidate id. The candidates are numbered from
        // 40, so a swapped direction cannot pass unnoticed.
        std::vector<WindowCandidate> records, candidates;
        std::map<std::uint32_t, std::uint32_t> expected;
    };
    // Far enough from frameA that the frame alone separates the two windows of process 7 in the
    // first row.
    const Rect frameB{1000, 100, 400, 300};
    // clang-format off
    const Row rows[] = {
        {"windows of two processes pair up",
         {window(0, 7, "Docs", frameA), window(1, 7, "Mail", frameB), window(2, 8, "", frameA)},
         {window(40, 8, "", frameA), window(41, 7, "Mail", frameB), window(42, 7, "Docs", frameA)},
         {{0, 42}, {1, 41}, {2, 40}}},
        {"two records matching one capture window: neither is paired",
         {window(0, 7, "", frameA), window(1, 7, "Docs", frameA)}, {window(40, 7, "Docs", frameA)}, {}},
        {"the capture window matches another record backwards: not paired",
         // Record 0 sees only candidate 40; record 1 sees two candidates titled "Docs" (ambiguous);
         // candidate 40, matched backwards, picks record 1 by title.
         {window(0, 7, "", frameA), window(1, 7, "Docs", shifted(frameA, 10))},
         {window(40, 7, "Docs", shifted(frameA, 5)), window(41, 7, "Docs", shifted(frameA, 15))}, {}},
        {"a browser record pairs through its alternative title",
         {window(0, 7, "Docs - Google Chrome", frameA, {"Docs"}),
          window(1, 7, "Mail - Google Chrome", frameA, {"Mail"})},
         {window(40, 7, "Mail", frameA), window(41, 7, "Docs", frameA)}, {{0, 41}, {1, 40}}},
        {"nothing to match", {}, {window(40, 7, "Docs", frameA)}, {}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // In the second row both records lead to candidate 40, and it is given to neither,
        // although its title agrees with record 1. In the third row the x values are 100 and 110
        // for the records, 105 and 115 for the candidates: record 0 is 5 points from candidate 40
        // and 15 from 41, while record 1 is 5 from both. Pairing on the forward match alone would
        // wrongly join record 0 with 40.
        EXPECT_EQ(WindowMatcher::uniqueMatches(row.records, row.candidates), row.expected);
    }
}

namespace {

QString repeated(const QString &s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The finder starts at position 0 and returns -1 once no boundary is left, so each positive result
// closes one character. An empty string gives 0.
int graphemes(const QString &s)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

} // namespace

TEST(ChromeWindowTitleTest, Alternatives)
{
    const QString base52 = repeated("a", 26) + repeated("b", 26);
    // The elided form keeps 25 characters from each end around one ellipsis, 51 in all. A base of
    // 51 therefore stays whole, and 52 is the shortest that gets a second form.
    const QString elided52 = repeated("a", 25) + QChar(0x2026) + repeated("b", 25);
    struct Row {
        const char *name;
        QString title;
        QStringList expected;
    };
    // clang-format off
    const Row rows[] = {
        {"plain suffix", "Docs - Google Chrome", {"Docs"}},
        {"suffix with a profile", "Docs - Google Chrome - Work", {"Docs"}},
        {"a bare separator is no profile", "Docs - Google Chrome - ", {}},
        {"a one-character profile", "Docs - Google Chrome - W", {"Docs"}},
        {"another word after the suffix", "Docs - Google Chromebook", {}},
        {"only the suffix: empty base", " - Google Chrome", {}},
        {"no suffix", "Docs", {}},
        {"empty title", "", {}},
        {"the suffix twice: cut at the last", "A - Google Chrome - Google Chrome", {"A - Google Chrome"}},
        {"the suffix twice with a profile", "A - Google Chrome - B - Google Chrome - Work",
         {"A - Google Chrome - B"}},
        {"51 characters: one alternative", repeated("x", 51) + " - Google Chrome", {repeated("x", 51)}},
        {"52 characters: the elided form too", base52 + " - Google Chrome", {base52, elided52}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // List order counts: the full base comes first and the elided form second. The base ends
        // at the last suffix, so a page title that itself contains the suffix text keeps it.
        EXPECT_EQ(ChromeWindowTitle::alternatives(row.title), row.expected);
    }
}

TEST(ChromeWindowTitleTest, CutsNeverSplitACharacter)
{
    // Multi-unit characters: an emoji with a skin-tone modifier (four UTF-16 units), a decomposed
    // accented letter (two units), a CJK ideograph (one unit, three UTF-8 bytes), a flag (four units).
    const QString thumb = QString::fromUtf8("\U0001F44D\U0001F3FD");
    const QString eAcute = QString::fromUtf8("e\u0301");
    const QString ideograph = QString::fromUtf8("\u65E5");
    const QString flag = QString::fromUtf8("\U0001F1EF\U0001F1F5");

    // 24 + 1 + 1 + 25 + 1 = 52 characters, just enough for elision. The flag and the first
    // accented letter are the two in the middle that the ellipsis replaces.
    const QString base = repeated(thumb, 24) + ideograph + flag + repeated(eAcute, 25) + ideograph;
    ASSERT_EQ(graphemes(base), 52);
    const QStringList result = ChromeWindowTitle::alternatives(base + " - Google Chrome - Work");
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0], base);
    // The front keeps 24 emoji and the ideograph, the back 24 accented letters and the ideograph,
    // 25 characters each. Counting UTF-16 units instead would cut after the sixth emoji and a
    // quarter of the way into the next.
    const QString expected = repeated(thumb, 24) + ideograph + QChar(0x2026) + repeated(eAcute, 24) + ideograph;
    EXPECT_EQ(result[1], expected);
    EXPECT_EQ(graphemes(result[1]), 51);
    // Half a surrogate pair would make the text invalid, and the conversion to UTF-8 and back
    // would then change it.
    EXPECT_TRUE(result[1].isValidUtf16());
    EXPECT_EQ(QString::fromUtf8(result[1].toUtf8()), result[1]);

    // 51 user-perceived characters stay one alternative although they take far more than 52 units.
    const QString base51 = repeated(thumb, 51);
    // Each emoji takes four units, so the base has 204 of them; a limit applied to size() would
    // elide it.
    EXPECT_GT(base51.size(), 52);
    EXPECT_EQ(ChromeWindowTitle::alternatives(base51 + " - Google Chrome"), QStringList{base51});

    // The profile's length is counted in characters too: a separator and a combining mark is no profile.
    EXPECT_EQ(ChromeWindowTitle::alternatives(QString::fromUtf8("Docs - Google Chrome - \u0301")), QStringList{});
}
