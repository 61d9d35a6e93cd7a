/*
 * Checks the release details built from a bundle's information and the diagnostic summary that
 * joins them with the system's name and the trace of the latest window move. Fallback texts are
 * fixed when the details are created, the display version follows the current language, and the
 * summary stays English. The trace lives in one object shared by the whole process, so tests that
 * record moves must start from a known state and leave none behind.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "Vantrel/services/AppReleaseInfo.h"
#include "Vantrel/services/L10n.h"

#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct AppReleaseInfoTest : ::testing::Test {
    test::EnglishTexts texts;
    BundleInfo bundle{"1.2", "34", "vantrel", std::nullopt, std::nullopt, "/usr/bin/vantrel"};

    // Without this, a trace left by an earlier test in the same process would replace the sentence
    // about no recorded move.
    AppReleaseInfoTest() { WindowMoveDiagnostics::shared().clear(); }
    ~AppReleaseInfoTest() override { WindowMoveDiagnostics::shared().clear(); }
};

// PRETTY_NAME of os-release, read independently of Qt; empty when the system has none.
QString osReleasePrettyName()
{
    // The first file that opens decides, even if it has no such line; the second path is tried
    // only when the first cannot be opened.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // \1 demands the same quote at the end as at the start, or none if there was none, and
        // group 2 is the value between them: PRETTY_NAME="Example 1" gives Example 1. The
        // multiline option lets ^ and $ match at each line of the file.
        const QRegularExpression line(R"(^PRETTY_NAME=(["']?)(.*)\1$)", QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(file.readAll())).captured(2);
    }
    return {};
}

} // namespace

TEST_F(AppReleaseInfoTest, MissingValuesAreUnknownInTheLanguageAtCreation)
{
    const AppReleaseInfo complete(bundle);
    EXPECT_EQ(complete.version, "1.2");
    EXPECT_EQ(complete.build, "34");
    EXPECT_EQ(complete.bundleID, "vantrel");

    texts.setLanguage(AppLanguagePreference::japanese);
    // Covers both ways of having no value: version and bundle ID are absent, the build is present
    // but empty.
    const AppReleaseInfo empty(BundleInfo{std::nullopt, "", std::nullopt, std::nullopt, std::nullopt, {}});
    EXPECT_EQ(empty.version, "不明");
    EXPECT_EQ(empty.build, "不明");
    EXPECT_EQ(empty.bundleID, "不明");
    texts.setLanguage(AppLanguagePreference::english);
    EXPECT_EQ(empty.version, "不明"); // read once
    EXPECT_EQ(AppReleaseInfo(BundleInfo{}).version, "Unknown");
}

TEST_F(AppReleaseInfoTest, DisplayVersionFollowsTheCurrentLanguage)
{
    const AppReleaseInfo info(bundle);
    EXPECT_EQ(info.displayVersion(), "Version 1.2 (build 34)");
    // The same object must now answer in Japanese, so the sentence is put together at each call,
    // unlike the fallback texts.
    texts.setLanguage(AppLanguagePreference::japanese);
    EXPECT_EQ(info.displayVersion(), "バージョン 1.2（ビルド 34）");
}

TEST_F(AppReleaseInfoTest, SummaryBeforeAnyMoveNamesTheRealSystem)
{
    texts.setLanguage(AppLanguagePreference::japanese); // the summary stays English
    const QString summary = AppReleaseInfo(bundle).diagnosticSummary();
    const QStringList lines = summary.split('\n');
    // Asserted because the lines are read by index below. The fourth is the blank line between the
    // release details and the trace.
    ASSERT_EQ(lines.size(), 5) << summary.toStdString();
    EXPECT_EQ(lines[0], "Vantrel 1.2 (34)");
    EXPECT_EQ(lines[2], "Bundle ID: vantrel");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "No move recorded in this session.");
    EXPECT_TRUE(summary.endsWith("\n\nNo move recorded in this session."));

    // The system as it names itself, and its kernel; never another platform's name.
    const QString os = lines[1];
    EXPECT_TRUE(os.startsWith("OS: ")) << os.toStdString();
    EXPECT_FALSE(os.contains("macOS"));
    EXPECT_TRUE(os.contains(QSysInfo::kernelVersion())) << os.toStdString();
    EXPECT_TRUE(os.contains("Linux ")) << os.toStdString();
    // The name is compared only where the system provides one; the checks above hold without it.
    if (const QString pretty = osReleasePrettyName(); !pretty.isEmpty()) {
        EXPECT_TRUE(os.startsWith("OS: " + pretty + ", ")) << os.toStdString();
    }
}

// A move's trace as the window move writes it: a fresh list with its header first.
TEST_F(AppReleaseInfoTest, SummaryEndsWithExactlyTheLatestMovesLines)
{
    const AppReleaseInfo info(bundle);
    WindowMoveDiagnostics &diagnostics = WindowMoveDiagnostics::shared();
    // An earlier move that stopped early. Its lines must be gone once the second reset has started
    // a new list.
    diagnostics.reset();
    diagnostics.append("Initial: " + WindowMoveDiagnostics::rectangle({2020, 100, 800, 600}));
    diagnostics.append("Stopped before verified completion.");

    diagnostics.reset();
    const QStringList move = {
        "Window move (AX coordinates, points)",
        "Initial: x=2020.0 y=100.0 w=800.0 h=600.0",
        "Target screen: x=0.0 y=0.0 w=1920.0 h=1050.0",
        "Final: x=560.0 y=225.0 w=800.0 h=600.0 fits=true",
    };
    // The first entry is the header, which reset has already put in the list, so only the rest is
    // appended.
    for (const QString &line : move.mid(1))
        diagnostics.append(line);

    const QString summary = info.diagnosticSummary();
    EXPECT_TRUE(summary.endsWith("\nBundle ID: vantrel\n\n" + move.join('\n'))) << summary.toStdString();
    EXPECT_FALSE(summary.endsWith('\n'));
    EXPECT_FALSE(summary.contains("Stopped before"));
    EXPECT_FALSE(summary.contains("No move recorded"));

    // A full trace: all 160 lines, nothing more.
    diagnostics.reset();
    for (int i = 1; i < 170; ++i)
        diagnostics.append(QString("line %1").arg(i));
    // A blank line ends the release details, so the last part of this split is the trace alone.
    const QStringList tail = info.diagnosticSummary().split("\n\n").last().split('\n');
    ASSERT_EQ(tail.size(), WindowMoveDiagnostics::capacity);
    EXPECT_EQ(tail.first(), WindowMoveDiagnostics::header);
    EXPECT_EQ(tail.last(), "line 159");
}
