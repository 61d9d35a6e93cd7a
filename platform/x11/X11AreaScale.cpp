// Scaling of a window's 32-bit pixels into an image of the caller's, by averaging the area each
// target pixel covers (what Qt's smooth scaling does when it shrinks).
#include "platform/x11/X11AreaScale.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <semaphore>
#include <vector>

namespace vantrel::x11 {

namespace {

// Fixed point throughout: the rows are blended into 16-bit channels with 7 fraction bits (a sum of
// shares of at most 255 stays below 2^15), the columns into 32 bits from those.
constexpr int rowShareOne = 1 << 15;    // a source row's whole share
constexpr int columnShareOne = 1 << 14; // a source column's whole share
constexpr int rowFraction = 7;
constexpr int columnFraction = 14;
// Eight gained nothing in a grid of twelve 800 x 600 windows, whose size alone makes four.
constexpr int maximumBands = 4;

// The source pixels one target pixel covers along one axis, with their shares.
struct Span {
    int first = 0;
    int count = 0;
    int shares = 0; // index of its first share
};

struct Axis {
    std::vector<Span> spans;
    std::vector<std::uint16_t> shares; // each span's sum to exactly `one`
};

// Target pixel i covers [i × source, (i + 1) × source) in units of 1/target of a source pixel,
// source pixel j covers [j × target, (j + 1) × target): whole numbers, so the shares are exact
// before they are rounded to the fixed point.
Axis axis(int source, int target, int one)
{
    Axis axis;
    axis.spans.reserve(std::size_t(target));
    for (int i = 0; i < target; ++i) {
        const std::int64_t begin = std::int64_t(i) * source;
        const std::int64_t end = begin + source;
        const int first = int(begin / target);
        const int last = int((end - 1) / target);
        axis.spans.push_back({first, last - first + 1, int(axis.shares.size())});
        int given = 0;
        std::size_t largest = axis.shares.size();
        for (int j = first; j <= last; ++j) {
            const std::int64_t low = std::max(begin, std::int64_t(j) * target);
            const std::int64_t high = std::min(end, std::int64_t(j + 1) * target);
            axis.shares.push_back(std::uint16_t(((high - low) * one + source / 2) / source));
            given += axis.shares.back();
            if (axis.shares.back() > axis.shares[largest])
                largest = axis.shares.size() - 1;
        }
        // What rounding took or gave goes to the largest share: the shares add up to one, so a
        // flat colour stays exactly that colour.
        axis.shares[largest] = std::uint16_t(int(axis.shares[largest]) + one - given);
    }
    return axis;
}

// One target row: the source rows it covers blended into 16-bit channels of 7 fraction bits,
// one source row after the other.
void blendRows(const QImage &source, const Span &span, const std::uint16_t *shares, std::uint16_t *out)
{
    const int channels = source.width() * 4;
    for (int k = 0; k < span.count; ++k) {
        const uchar *line = source.constScanLine(span.first + k);
        const std::uint16_t share = shares[k];
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i shareWords = _mm_set1_epi16(std::int16_t(share));
        for (; x + 16 <= channels; x += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x));
            // Each byte moved to the high half of its word: the channel times 256.
            __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, bytes), shareWords);
            __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, bytes), shareWords);
            auto *target = reinterpret_cast<__m128i *>(out + x);
            if (k > 0) {
                low = _mm_add_epi16(low, _mm_loadu_si128(target));
                high = _mm_add_epi16(high, _mm_loadu_si128(target + 1));
            }
            _mm_storeu_si128(target, low);
            _mm_storeu_si128(target + 1, high);
        }
#endif
        for (; x < channels; ++x) {
            const auto part = std::uint16_t((std::uint32_t(line[x]) << 8) * share >> 16);
            out[x] = k > 0 ? std::uint16_t(out[x] + part) : part;
        }
    }
}

// The columns' shares in pairs, as one step of the SSE2 sum takes them: two 16-bit shares in
// 32 bits, the second 0 where a span's count is odd.
std::vector<std::uint32_t> pairedShares(const Axis &columns)
{
    std::vector<std::uint32_t> paired;
    for (const Span &span : columns.spans) {
        const std::uint16_t *shares = columns.shares.data() + span.shares;
        for (int k = 0; k < span.count; k += 2)
            paired.push_back(shares[k] | std::uint32_t(k + 1 < span.count ? shares[k + 1] : 0) << 16);
    }
    return paired;
}

constexpr int columnShift = rowFraction + columnFraction;

#if defined(__SSE2__)
// One target pixel's channels, 32 bits each with the fraction bits, from its pairs of source pixels.
// The row has a spare pixel at its end for an odd count.
inline __m128i columnSum(const std::uint16_t *pixel, int count, const std::uint32_t *&pairs)
{
    __m128i sum = _mm_set1_epi32(1 << (columnShift - 1));
    for (int k = 0; k < count; k += 2) {
        const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel + std::size_t(k) * 4));
        // The two pixels' channels side by side, multiplied by their shares and added in one step.
        const __m128i paired = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(std::int32_t(*pairs++))));
    }
    return _mm_srli_epi32(sum, columnShift);
}
#endif

// One target row from its blended source row: the columns each pixel covers, rounded to bytes.
void blendColumns(const std::uint16_t *row, const Axis &columns, const std::vector<std::uint32_t> &paired,
                  std::uint32_t opaque, uchar *out)
{
    const std::size_t width = columns.spans.size();
    const std::uint32_t *pairs = paired.data();
    std::size_t x = 0;
#if defined(__SSE2__)
    const auto at = [&](std::size_t i) {
        const Span &span = columns.spans[i];
        return columnSum(row + std::size_t(span.first) * 4, span.count, pairs);
    };
    const __m128i alpha = _mm_set1_epi32(std::int32_t(opaque));
    // Four target pixels packed and written together.
    for (; x + 4 <= width; x += 4) {
        const __m128i first = at(x), second = at(x + 1), third = at(x + 2), fourth = at(x + 3);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_packs_epi32(third, fourth));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x * 4), _mm_or_si128(bytes, alpha));
    }
    for (; x < width; ++x) {
        const __m128i words = _mm_packs_epi32(at(x), _mm_setzero_si128());
        const std::uint32_t value = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) | opaque;
        std::memcpy(out + x * 4, &value, sizeof value);
    }
#else
    for (; x < width; ++x) {
        const Span &span = columns.spans[x];
        const std::uint16_t *pixel = row + std::size_t(span.first) * 4;
        const std::uint32_t *spanPairs = pairs;
        pairs += (span.count + 1) / 2;
        std::uint32_t value = opaque;
        for (int c = 0; c < 4; ++c) {
            std::uint32_t sum = 1u << (columnShift - 1);
            for (int k = 0; k < span.count; k += 2) {
                const std::uint32_t both = spanPairs[k / 2];
                sum += std::uint32_t(pixel[std::size_t(k) * 4 + std::size_t(c)]) * (both & 0xffff)
                       + std::uint32_t(pixel[std::size_t(k + 1) * 4 + std::size_t(c)]) * (both >> 16);
            }
            value |= std::min<std::uint32_t>(sum >> columnShift, 255) << (8 * c);
        }
        std::memcpy(out + x * 4, &value, sizeof value);
    }
#endif
}

// Large images are scaled in bands of rows side by side; a small one is not worth a thread.
int bandCount(const QImage &source, const QImage &target)
{
    constexpr qsizetype sourcePixelsPerBand = 96 * 1024;
    constexpr int rowsPerBand = 32;
    const qsizetype bySize = qsizetype(source.width()) * source.height() / sourcePixelsPerBand;
    const int threads = std::max(QThread::idealThreadCount(), 1);
    return int(std::clamp<qsizetype>(std::min<qsizetype>(bySize, target.height() / rowsPerBand), 1,
                                     std::min(threads, maximumBands)));
}

} // namespace

void scaleByArea(const QImage &source, QImage &target)
{
    if (source.isNull() || target.isNull())
        return;
    const Axis columns = axis(source.width(), target.width(), columnShareOne);
    const Axis rows = axis(source.height(), target.height(), rowShareOne);
    const std::vector<std::uint32_t> paired = pairedShares(columns);
    const std::uint32_t opaque = target.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    // Detached here, once: the bands write their own rows of it.
    uchar *const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int bands = bandCount(source, target);
    // Each band's blended source row, and a spare pixel read (with no share) after the last; taken
    // before any helper starts, so that nothing after it can throw.
    const std::size_t rowLength = std::size_t(source.width() + 1) * 4;
    std::vector<std::uint16_t> blendedRows(rowLength * std::size_t(bands));
    std::atomic<int> nextBand{0};
    // Whoever comes takes the next band not taken yet, so no band waits for a thread to start.
    const auto scaleBands = [&]() noexcept {
        for (int band = nextBand++; band < bands; band = nextBand++) {
            std::uint16_t *const blended = blendedRows.data() + rowLength * std::size_t(band);
            const int last = int(std::int64_t(target.height()) * (band + 1) / bands);
            for (int y = int(std::int64_t(target.height()) * band / bands); y < last; ++y) {
                const Span &span = rows.spans[std::size_t(y)];
                blendRows(source, span, rows.shares.data() + span.shares, blended);
                blendColumns(blended, columns, paired, opaque, bits + y * stride);
            }
        }
    };
    // Helpers only where a thread of the pool is free at once; the caller scales the rest itself.
    QThreadPool *pool = QThreadPool::globalInstance();
    std::counting_semaphore<> finished(0);
    int helpers = 0;
    try {
        while (helpers < bands - 1 && pool->tryStart([&] {
            scaleBands();
            finished.release();
        }))
            ++helpers;
    } catch (const std::bad_alloc &) {
        // No room for another helper: the helpers started still use this frame, and the caller
        // takes the bands left.
    }
    scaleBands();
    for (int i = 0; i < helpers; ++i)
        finished.acquire();
}

} // namespace vantrel::x11
