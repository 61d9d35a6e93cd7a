// The capture's image memory and scaling: a batch's block and the area-averaging scaler.
#include "platform/x11/X11AreaScale.h"
#include "platform/x11/X11ImageBlock.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace vantrel::x11;

namespace {

// Whether every pixel of the image is this one.
bool isFilledWith(const QImage &image, QRgb pixel)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (!std::all_of(line, line + image.width(), [&](QRgb p) { return p == pixel; }))
            return false;
    }
    return true;
}

// The largest difference of one byte between two images of one size and format, as stored
// (premultiplied channels compared as they are).
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y);
        const uchar *q = b.constScanLine(y);
        for (int x = 0; x < a.width() * 4; ++x)
            largest = std::max(largest, std::abs(int(p[x]) - int(q[x])));
    }
    return largest;
}

// Stripes, a gradient and noise, so that a misplaced source row or column shows.
QImage windowLike(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int stripe = (x / 7 + y / 5) % 2 ? 220 : 20;
            const int alpha = format == QImage::Format_RGB32 ? 255 : 128 + (x + y) % 128;
            image.setPixel(x, y, qPremultiply(qRgba(stripe, x * 255 / width, int(noise >> 24), alpha)));
        }
    }
    return image;
}

} // namespace

TEST(X11ImageBlockTest, ImagesKeepTheirOwnPixelsAndOutliveTheBlock)
{
    // Sizes whose ends fall inside a page, so a touch ahead of the last image meets its page.
    const std::size_t bytes = X11ImageBlock::bytesFor(301, 207) * 2 + X11ImageBlock::bytesFor(9, 9);
    QImage first, second;
    {
        X11ImageBlock block(bytes);
        first = block.take(301, 207, QImage::Format_RGB32);
        first.fill(qRgb(255, 0, 0));
        second = block.take(301, 207, QImage::Format_RGB32);
        second.fill(qRgb(0, 0, 255));
        EXPECT_EQ(block.available(), X11ImageBlock::bytesFor(9, 9));
        // The rest of the block is touched while both images hold their pixels.
        while (block.touchAhead(4096)) {
        }
        // No room left: an image of its own.
        const QImage third = block.take(301, 207, QImage::Format_RGB32);
        EXPECT_FALSE(third.isNull());
    }
    // The block object is gone; the images' memory stays until they go.
    EXPECT_TRUE(isFilledWith(first, qRgb(255, 0, 0)));
    EXPECT_TRUE(isFilledWith(second, qRgb(0, 0, 255)));
    EXPECT_NE(first.constBits(), second.constBits());
}

TEST(X11ImageBlockTest, ASmallBlockGivesImagesOfTheirOwn)
{
    X11ImageBlock block(X11ImageBlock::bytesFor(8, 8));
    EXPECT_EQ(block.available(), 0u);
    QImage image = block.take(8, 8, QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(image.isNull());
    image.fill(Qt::transparent);
    EXPECT_FALSE(block.touchAhead(4096));
}

TEST(X11AreaScaleTest, ShrinksAsQtsSmoothScalingDoes)
{
    struct Case {
        QSize source;
        QSize target;
        QImage::Format format;
    };
    const Case cases[] = {
        {{804, 627}, {640, 499}, QImage::Format_RGB32},                // a window at the preview size
        {{804, 627}, {640, 499}, QImage::Format_ARGB32_Premultiplied}, // a window with alpha
        {{1920, 1080}, {640, 360}, QImage::Format_RGB32},              // exactly a third
        {{641, 3}, {640, 1}, QImage::Format_RGB32},                    // a thin strip
        {{300, 200}, {300, 200}, QImage::Format_RGB32},                // same size: a copy
        {{801, 601}, {7, 5}, QImage::Format_ARGB32_Premultiplied},     // over a hundred pixels to one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " to " << c.target.width()
                                        << "x" << c.target.height() << " format " << int(c.format));
        const QImage source = windowLike(c.source.width(), c.source.height(), c.format);
        QImage scaled(c.target, c.format);
        scaled.fill(qRgba(1, 2, 3, 4)); // whatever the memory held before
        const QImage before = scaled.copy();
        const QImage sharing = scaled; // shares the pixels: scaling must not write into it
        scaleByArea(source, scaled);
        EXPECT_EQ(sharing, before);
        const QImage expected = source.scaled(c.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Qt's fixed-point sums round differently; a misplaced row or column, or a band of rows
        // left out, differs by far more.
        EXPECT_LE(largestDifference(scaled, expected), 3);
    }
}

TEST(X11AreaScaleTest, AnOpaqueImageComesOutOpaqueWhateverItsUnusedByteHeld)
{
    // A depth-24 window's pixels leave the top byte to the server; it is often 0.
    QImage source(400, 300, QImage::Format_RGB32);
    source.fill(0x00336699u);
    QImage scaled(320, 240, QImage::Format_RGB32);
    scaleByArea(source, scaled);
    EXPECT_TRUE(isFilledWith(scaled, 0xff336699u));
}
