// The previews' scaler against Qt's smooth scaling (its peer), shrinking window-sized images to card
// size in this process; prints the medians and their ratio.
#include "platform/x11/X11AreaScale.h"
#include "bench/BenchTiming.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace vantrel;
using namespace vantrel::bench;

namespace {

// Stripes and noise, as a window's picture has edges everywhere.
QImage windowLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed gives the same picture for the same size on every run, so timings compare like
    // with like.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
            // The top byte is used below because the low bits repeat after short periods.
            noise = noise * 1103515245u + 12345u;
            // Red flips between 20 and 220 in blocks 7 pixels wide and 5 high, green climbs from
            // left to right (0 to 254 at a width of 800), and blue is noise.
            line[x] = qRgb((x / 7 + y / 5) % 2 ? 220 : 20, x * 255 / width, int(noise >> 24));
        }
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 50);
    struct Case {
        QSize source;
        QSize card;
    };
    // The sides shrink by 1.25, 3 and 6, from a mild reduction to one where each card pixel stands
    // for 36 source pixels.
    const Case cases[] = {{{800, 600}, {640, 480}}, {{1920, 1080}, {640, 360}}, {{3840, 2160}, {640, 360}}};
    std::printf("A window's image shrunk to its card, in this process; medians of %d runs; milliseconds\n\n", runs);
    std::printf("%-22s %10s %14s %8s\n", "image to card", "vantrel", "Qt smooth", "ratio");
    for (const Case &c : cases) {
        const QImage source = windowLike(c.source.width(), c.source.height());
        // Both write into an image made beforehand: the pages are touched once, before any timing.
        QImage card(c.card, QImage::Format_RGB32);
        card.fill(0);
        std::vector<double> ours, peer;
        // The two scalers take turns within each run, so a change in the machine's load tends to
        // touch both rather than one.
        for (int run = 0; run < runs; ++run) {
            auto start = Clock::now();
            x11::scaleByArea(source, card);
            ours.push_back(millisecondsSince(start));
            start = Clock::now();
            const QImage scaled = source.scaled(c.card, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The clock is read while `scaled` is still alive, so Qt's time includes allocating
            // the result but not freeing it.
            peer.push_back(millisecondsSince(start));
            if (scaled.size() != card.size())
                return 1;
        }
        const QByteArray name = QByteArray::number(c.source.width()) + "x" + QByteArray::number(c.source.height())
                                + " to " + QByteArray::number(c.card.width()) + "x"
                                + QByteArray::number(c.card.height());
        // A ratio below 1 means the first scaler is faster: 2 ms against 4 ms prints 0.50.
        // median() needs at least one value, which the positive run count ensures; for 50 runs it
        // takes the 26th smallest.
        std::printf("%-22s %10.3f %14.3f %8.2f\n", name.constData(), median(ours), median(peer),
                    median(ours) / median(peer));
    }
    std::printf("\nvantrel: area averaging in fixed point (SSE2), bands of rows side by side on the free threads\n"
                "of Qt's pool (up to 4), into the same card each time. Qt smooth: QImage::scaled with\n"
                "Qt::SmoothTransformation, which spreads its work over Qt's thread pool and allocates its\n"
                "result each time.\n");
    return 0;
}
