// The logo and the symbol drawings: looked up by name, tinted, drawn at the device pixel ratio,
// the logo shifted down by its offset.
#include "tests/support/WidgetsTestApplication.h"
#include "Vantrel/ui/BrandIcon.h"
#include "Vantrel/ui/SymbolImage.h"
#include "Vantrel/ui/VantrelMark.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace vantrel {
namespace {

// Judges symbols, the logo and the mark widget by the pixels they produce. SymbolImage::named
// looks a drawing up and may find none; BrandIcon::image likewise gives an optional SymbolImage,
// with a size and a downward offset set on it. The fixture brings up the widgets application
// before each test, as pixmaps and widgets need one. coveredPixels and largestDifference then read
// device pixels, whatever pixel ratio the image carries.
class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override { test::widgetsApplication(); }
};

int coveredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// Largest difference of any channel between two images of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Unequal sizes give 256, one above the widest gap between two 8-bit channels, so every upper
    // bound in these tests fails. A lower bound would pass, which is why the test for distinct
    // symbols asserts the size first.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

TEST_F(ImagesTest, EverySymbolTheViewsNameHasItsOwnDrawing)
{
    // clang-format off
    const QStringList expected{
        "VantrelMark", "arrow.clockwise", "arrow.turn.down.left", "arrow.uturn.backward", "checkmark",
        "checkmark.circle", "checkmark.circle.fill", "chevron.down", "chevron.left", "chevron.right", "circle",
        "exclamationmark.triangle", "hand.raised", "lock.shield", "macwindow", "magnifyingglass",
        "minus.rectangle", "star", "star.fill", "xmark", "xmark.circle.fill"};
    // clang-format on
    EXPECT_EQ(SymbolImage::names(), expected);
    // Each drawing is compared with all earlier ones, so the 21 names make 210 pairs.
    QList<QImage> seen;
    for (const QString &name : expected) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<SymbolImage> symbol = SymbolImage::named(name);
        ASSERT_TRUE(symbol);
        const QImage image = symbol->image(QSizeF(24, 24), Qt::black, 1.0);
        ASSERT_EQ(image.size(), QSize(24, 24));
        const int covered = coveredPixels(image);
        EXPECT_GT(covered, 20) << "draws something";
        EXPECT_LT(covered, 24 * 24) << "leaves transparency";
        for (const QImage &other : seen)
            EXPECT_GT(largestDifference(image, other), 0) << "a drawing of its own";
        seen.append(image);
    }
}

TEST_F(ImagesTest, UnknownOrMalformedNamesHaveNoDrawing)
{
    // Paths, resource names and near misses of the real names star and star.fill must all give an
    // empty optional: the lookup may not trim, normalise or resolve its input.
    for (const char *name : {"", "no.such.symbol", "../VantrelMark", "symbols/star", ":/vantrel/VantrelMark.svg",
                             "star.", ".star", "star fill", "star..fill"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SymbolImage::named(QString::fromLatin1(name)));
    }
}

TEST_F(ImagesTest, ShapesTakeTheTintColourOnly)
{
    for (const QColor &tint : {QColor(Qt::black), QColor(Qt::white), QColor(200, 40, 90)}) {
        SCOPED_TRACE(tint.name().toStdString());
        const QImage image =
            SymbolImage::named("star.fill")->image(QSizeF(32, 32), tint, 1.0).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Edge pixels blend with transparency, and their colour may be off by rounding
                // once premultiplied alpha is undone, so only opaque ones are compared.
                if (qAlpha(p) < 255)
                    continue;
                ++opaque;
                EXPECT_EQ(QColor(p).rgb(), tint.rgb()) << x << "," << y;
            }
        // Keeps the loop from passing for want of opaque pixels.
        EXPECT_GT(opaque, 100);
    }
}

// Crisp at any ratio: the drawing is rendered anew for the device pixels, not scaled up.
TEST_F(ImagesTest, RenderedForTheDevicePixelRatio)
{
    const SymbolImage star = *SymbolImage::named("star");
    for (const double ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QImage scaled = star.image(QSizeF(16, 16), Qt::black, ratio);
        EXPECT_EQ(scaled.size(), QSize(int(std::ceil(16 * ratio)), int(std::ceil(16 * ratio))));
        EXPECT_DOUBLE_EQ(scaled.devicePixelRatio(), ratio);
        // The reference is drawn at the full device size, 24 by 24 for ratio 1.5. Setting the
        // ratio afterwards changes no pixel. A 16 by 16 drawing enlarged to that size would have
        // blurred edges and miss the tolerance of 1.
        QImage direct = star.image(QSizeF(16 * ratio, 16 * ratio), Qt::black, 1.0);
        direct.setDevicePixelRatio(ratio);
        EXPECT_LE(largestDifference(scaled, direct), 1);
    }
    // The icon does the same for whatever size and ratio it is asked.
    const QIcon icon = star.icon(Qt::black);
    // The requested size is in logical units, so 16 at ratio 2 must come back as 32 device pixels.
    const QImage fromIcon = icon.pixmap(QSize(16, 16), 2.0).toImage();
    EXPECT_EQ(fromIcon.size(), QSize(32, 32));
    EXPECT_LE(largestDifference(fromIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                star.image(QSizeF(16, 16), Qt::black, 2.0)),
              1);
    // Disabled: the same shapes, fainter.
    const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
    int fainter = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            fainter += qAlpha(disabled.pixel(x, y)) < qAlpha(normal.pixel(x, y));
    EXPECT_GT(fainter, 20);
}

TEST_F(ImagesTest, LogoOffsetMovesEveryRowDown)
{
    struct Row {
        double size;
        double offset;
        double ratio;
    };
    for (const Row row : {Row{40, 2, 1}, Row{40, 2, 2}, Row{22, 0, 1}, Row{40, 2, 1.5}, Row{40, 5, 2}}) {
        SCOPED_TRACE(testing::Message() << row.size << " offset " << row.offset << " ratio " << row.ratio);
        const std::optional<SymbolImage> plain = BrandIcon::image(row.size, 0);
        const std::optional<SymbolImage> shifted = BrandIcon::image(row.size, row.offset);
        ASSERT_TRUE(plain && shifted);
        EXPECT_EQ(shifted->size(), QSizeF(row.size, row.size));
        EXPECT_EQ(shifted->downwardOffset(), row.offset);
        const QImage a = plain->image(Qt::black, row.ratio);
        const QImage b = shifted->image(Qt::black, row.ratio);
        ASSERT_EQ(a.size(), b.size());
        // The offset is in logical units too: 2 at ratio 1.5 moves the drawing 3 rows, 5 at ratio
        // 2 moves it 10.
        const int shift = int(std::lround(row.offset * row.ratio));
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                // Rows above the shift must be empty; each later row matches the plain image shift
                // rows higher. With 80 rows and a shift of 10, row 79 is checked against row 69,
                // and the plain image's last 10 rows fall off the bottom.
                const int expected = y < shift ? 0 : qAlpha(a.pixel(x, y - shift));
                ASSERT_NEAR(qAlpha(b.pixel(x, y)), expected, 1) << x << "," << y;
            }
        EXPECT_GT(coveredPixels(b), 0);
    }
}

TEST_F(ImagesTest, LogoMissingGivesNoImage)
{
    EXPECT_FALSE(BrandIcon::image(QStringLiteral("NoSuchMark"), 40, 2));
    // The same size and offset succeed without the odd name, so the failure above is due to the
    // name alone.
    EXPECT_TRUE(BrandIcon::image(40, 2));
}

TEST_F(ImagesTest, EveryLogoImageIsIndependent)
{
    std::optional<SymbolImage> first = BrandIcon::image(40, 2);
    const std::optional<SymbolImage> second = BrandIcon::image(40, 2);
    // Changing one image must reach neither one made before the change, nor one made after it, nor
    // the drawing that named() hands out.
    first->setSize({10, 10});
    first->setDownwardOffset(0);
    EXPECT_EQ(second->size(), QSizeF(40, 40));
    EXPECT_EQ(second->downwardOffset(), 2);
    const std::optional<SymbolImage> third = BrandIcon::image(22, 0);
    EXPECT_EQ(third->size(), QSizeF(22, 22));
    EXPECT_EQ(SymbolImage::named("VantrelMark")->size(), QSizeF(32, 32)) << "the drawing itself is untouched";
}

TEST_F(ImagesTest, OffsetThatIsNoNumberDrawsUnshifted)
{
    const QImage plain = BrandIcon::image(40, 0)->image(Qt::black);
    // No tolerance here: NaN and infinity must give exactly the image of offset 0. A changed size
    // would show up as 256.
    EXPECT_EQ(largestDifference(BrandIcon::image(40, std::nan(""))->image(Qt::black), plain), 0);
    EXPECT_EQ(largestDifference(BrandIcon::image(40, INFINITY)->image(Qt::black), plain), 0);
}

TEST_F(ImagesTest, MarkViewShowsTheLogoInTheTextColour)
{
    for (const QColor &text : {QColor(Qt::black), QColor(Qt::white)}) {
        VantrelMark mark(28);
        EXPECT_EQ(mark.size(), QSize(28, 28));
        QPalette palette = mark.palette();
        palette.setColor(QPalette::WindowText, text);
        // The background takes the opposite colour and is filled, so pixels equal to the text
        // colour come only from the logo.
        palette.setColor(QPalette::Window, text == Qt::black ? Qt::white : Qt::black);
        mark.setPalette(palette);
        mark.setAutoFillBackground(true);
        const QImage image = mark.grab().toImage();
        int logoPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                logoPixels += QColor(image.pixel(x, y)).rgb() == text.rgb();
        EXPECT_GT(logoPixels, 40) << text.name().toStdString();
        // Half of the 784 pixels is 392, which a mark drawn as a solid square would exceed.
        EXPECT_LT(logoPixels, 28 * 28 / 2);
    }
}

} // namespace
} // namespace vantrel
