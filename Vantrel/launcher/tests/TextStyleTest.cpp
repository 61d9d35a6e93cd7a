// The shared text roles and tones: each role's size and weight and each tone's colour as the
// launcher, the information windows and the settings forms have drawn them, light and dark.
#include "Vantrel/ui/TextStyle.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// Pins the numbers behind the shared text styles: fonts derived from a base font, and colours
// derived from a palette. Both tests walk a table and compare each row exactly, so a deliberate
// change of style has to change the table too. The palettes are built here, which keeps the
// desktop's theme out of the results.
TEST(TextStyleTest, RolesKeepTheirSizesAndWeights)
{
    // With a base of 10 points each expected size reads as a proportion or an offset: caption 8.5
    // is 0.85 of it, or 1.5 less.
    QFont base;
    base.setPointSizeF(10);
    base.setWeight(QFont::Normal);
    struct Case {
        TextRole role;
        double points;
        QFont::Weight weight;
    };
    for (const Case &row :
         {Case{TextRole::body, 10, QFont::Normal}, Case{TextRole::headline, 10, QFont::Bold},
          Case{TextRole::callout, 9.5, QFont::Normal}, Case{TextRole::caption, 8.5, QFont::Normal},
          Case{TextRole::title, 15, QFont::Normal}, Case{TextRole::title2, 12.5, QFont::Normal},
          Case{TextRole::largeTitle, 22, QFont::Normal}, Case{TextRole::formCallout, 9.3, QFont::Normal},
          Case{TextRole::formCaption, 9, QFont::Normal}}) {
        SCOPED_TRACE(int(row.role));
        const QFont font = TextStyle::font(row.role, base);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), row.points);
        EXPECT_EQ(font.weight(), row.weight);
    }
    // The smallest sizes stay readable on a small desktop font.
    base.setPointSizeF(7.5);
    // Scaling by 0.85 would give 6.375 and subtracting 1.5 would give 6, so 7 can only come from a
    // lower limit.
    EXPECT_DOUBLE_EQ(TextStyle::font(TextRole::caption, base).pointSizeF(), 7);
}

TEST(TextStyleTest, TonesFollowThePaletteLightAndDark)
{
    // Only Window and WindowText differ between the two palettes, so a tone with two different
    // colours must choose by one of these.
    const auto palette = [](QColor window, QColor text) {
        QPalette made;
        made.setColor(QPalette::Window, window);
        made.setColor(QPalette::WindowText, text);
        made.setColor(QPalette::Highlight, QColor(10, 100, 200));
        made.setColor(QPalette::PlaceholderText, QColor(120, 120, 120));
        return made;
    };
    const QPalette light = palette(QColor(240, 240, 240), Qt::black);
    const QPalette dark = palette(QColor(30, 30, 30), Qt::white);
    struct Case {
        Tone tone;
        QColor onLight;
        QColor onDark;
    };
    // QColor holds alpha in 16 bits and compares it exactly: 0.55 is stored as 36044, while an
    // 8-bit 140 would become 35980 and not match.
    const auto faded = [](QColor colour, double alpha) {
        colour.setAlphaF(float(alpha));
        return colour;
    };
    for (const Case &row : {
             Case{Tone::primary, Qt::black, Qt::white},
             Case{Tone::secondary, faded(Qt::black, 0.55), faded(Qt::white, 0.55)},
             Case{Tone::tertiary, faded(Qt::black, 0.3), faded(Qt::white, 0.3)},
             Case{Tone::quaternary, faded(Qt::black, 0.18), faded(Qt::white, 0.18)},
             Case{Tone::accent, QColor(10, 100, 200), QColor(10, 100, 200)},
             Case{Tone::orange, QColor(255, 149, 0), QColor(255, 149, 0)},
             Case{Tone::placeholder, QColor(120, 120, 120), QColor(120, 120, 120)},
             Case{Tone::warning, QColor(0xb8, 0x55, 0x00), QColor(0xff, 0x9f, 0x0a)},
             Case{Tone::statusWarning, QColor(0xe6, 0x7e, 0x00), QColor(0xff, 0x9f, 0x0a)},
             Case{Tone::granted, QColor(0x1a, 0x84, 0x38), QColor(0x32, 0xd7, 0x4b)},
         }) {
        SCOPED_TRACE(int(row.tone));
        EXPECT_EQ(TextStyle::colour(row.tone, light), row.onLight);
        EXPECT_EQ(TextStyle::colour(row.tone, dark), row.onDark);
    }
}

} // namespace
} // namespace vantrel
