/*
 * Checks the text that WindowMoveDiagnostics produces and how many lines it keeps. The static
 * formatters are tested on their own, then the stored lines through reset, append and events. The
 * last test builds one sample list twice, first in the current locale and then with comma-decimal
 * settings installed for Qt and C++ and, where available, C, and expects identical text. Because
 * those settings are process-wide, it restores all three before its assertions.
 */
#include "Vantrel/services/WindowMoveDiagnostics.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>

using namespace vantrel;

namespace {

// Everything the diagnostics print, for comparing two locales.
QStringList sampleTexts()
{
    WindowMoveDiagnostics diagnostics;
    diagnostics.reset();
    diagnostics.append("Initial: " + WindowMoveDiagnostics::rectangle({1234.56, -25.25, 1440, 875.05}));
    diagnostics.append("Position request x=" + WindowMoveDiagnostics::number(1440.5)
                       + " y=" + WindowMoveDiagnostics::number(-12345678.25) + " AX=0");
    diagnostics.append("Size request w=" + WindowMoveDiagnostics::number(1000000)
                       + " h=" + WindowMoveDiagnostics::number(0.1));
    return diagnostics.events();
}

// With fixed two-digit output, a stream using this facet writes 12345678.25 as 12.345.678,25. The
// grouping character has the value 3, which means groups of three digits.
struct CommaDecimal final : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

TEST(WindowMoveDiagnosticsTest, RectangleHasOneDecimalEach)
{
    EXPECT_EQ(WindowMoveDiagnostics::rectangle({100, 25.5, 800, 600}), "x=100.0 y=25.5 w=800.0 h=600.0");
    EXPECT_EQ(WindowMoveDiagnostics::rectangle({-1920, 0, 1920, 1080}), "x=-1920.0 y=0.0 w=1920.0 h=1080.0");
    // 0.25 is an exact binary tie and goes to the even digit, giving 0.2, while 0.35 is stored
    // slightly below its decimal value and gives 0.3.
    EXPECT_EQ(WindowMoveDiagnostics::rectangle({0.25, 0.35, 10.04, 10.06}), "x=0.2 y=0.3 w=10.0 h=10.1");
    // Read standardized, like the rectangle type of the platform.
    EXPECT_EQ(WindowMoveDiagnostics::rectangle({100, 100, -50, -20}), "x=50.0 y=80.0 w=50.0 h=20.0");
}

TEST(WindowMoveDiagnosticsTest, NumbersInShortestFormWithADecimal)
{
    const std::vector<std::pair<double, QString>> rows = {
        {1440, "1440.0"},       {-12.5, "-12.5"}, {0, "0.0"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"},
        {1234567, "1234567.0"}, {-0.25, "-0.25"},
    };
    for (const auto &[value, text] : rows)
        EXPECT_EQ(WindowMoveDiagnostics::number(value), text) << value;
    // Only the round trip is checked, so the notation used for very large values is left open.
    const QString huge = WindowMoveDiagnostics::number(1e300);
    EXPECT_EQ(huge.toDouble(), 1e300);
    EXPECT_FALSE(WindowMoveDiagnostics::number(std::numeric_limits<double>::infinity()).endsWith(".0"));
}

TEST(WindowMoveDiagnosticsTest, KeepsAtMost160LinesPerMove)
{
    WindowMoveDiagnostics diagnostics;
    EXPECT_TRUE(diagnostics.events().isEmpty());
    diagnostics.reset();
    EXPECT_EQ(diagnostics.events(), QStringList{"Window move (AX coordinates, points)"});
    // The header from reset takes the first place, so 1 to 159 fill the rest and the 40 appends
    // from 160 to 199 are dropped.
    for (int i = 1; i < 200; ++i)
        diagnostics.append(QString::number(i));
    ASSERT_EQ(diagnostics.events().size(), 160);
    EXPECT_EQ(diagnostics.events().last(), "159");
    diagnostics.append("Stopped before verified completion.");
    EXPECT_EQ(diagnostics.events().size(), 160);
    EXPECT_EQ(diagnostics.events().last(), "159");

    diagnostics.reset();
    diagnostics.append("Stopped before verified completion.");
    EXPECT_EQ(diagnostics.events(),
              (QStringList{"Window move (AX coordinates, points)", "Stopped before verified completion."}));
    EXPECT_EQ(&WindowMoveDiagnostics::shared(), &WindowMoveDiagnostics::shared());
}

TEST(WindowMoveDiagnosticsTest, CommaDecimalLocaleReadsTheSameAsC)
{
    const QStringList inC = sampleTexts();
    const QLocale qtBefore;
    const std::locale cppBefore;
    // Copied into a string because later setlocale calls may overwrite the buffer that the pointer
    // refers to.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The new locale takes ownership of the facet, so no delete is needed.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Taken when the machine has a comma-decimal C locale; the Qt and C++ locales are set anyway.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name))
            break;
    }
    const QStringList inGerman = sampleTexts();
    std::setlocale(LC_ALL, cBefore.c_str());
    std::locale::global(cppBefore);
    QLocale::setDefault(qtBefore);

    EXPECT_EQ(inGerman, inC);
    // Index 0 is the header stored by reset.
    EXPECT_EQ(inC.at(1), "Initial: x=1234.6 y=-25.2 w=1440.0 h=875.0");
    EXPECT_EQ(inC.at(2), "Position request x=1440.5 y=-12345678.25 AX=0");
}
