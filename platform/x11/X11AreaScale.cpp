// Scaling of a window's 32-bit pixels into an image of the caller's, by averaging the area each
// target pixel covers (what Qt's smooth scaling does when it shrinks).
#include "platform/x11/X11AreaScale.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vantrel::x11 {

namespace {

// Four channels of one pixel in one vector register, in the order of the pixel's bytes.
using Channels = float __attribute__((vector_size(16)));

#if defined(__SSE2__)
// The compiler's own conversions of byte vectors go one byte at a time without SSE4.1.
Channels channelsAt(const uchar *pixel)
{
    std::int32_t value;
    std::memcpy(&value, pixel, sizeof value);
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(value), zero);
    return Channels(_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
}

// The channels, each below 256, back in bytes.
std::uint32_t pixelOf(Channels channels)
{
    const __m128i whole = _mm_cvttps_epi32(__m128(channels));
    const __m128i words = _mm_packs_epi32(whole, whole);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#else
using Integers = std::int32_t __attribute__((vector_size(16)));
using PixelBytes = unsigned char __attribute__((vector_size(4)));

Channels channelsAt(const uchar *pixel)
{
    PixelBytes bytes;
    std::memcpy(&bytes, pixel, sizeof bytes);
    return __builtin_convertvector(bytes, Channels);
}

std::uint32_t pixelOf(Channels channels)
{
    const PixelBytes bytes = __builtin_convertvector(__builtin_convertvector(channels, Integers), PixelBytes);
    std::uint32_t value;
    std::memcpy(&value, &bytes, sizeof value);
    return value;
}
#endif

// The source pixels one target pixel covers along one axis, with their shares.
struct Span {
    int first = 0;
    int count = 0;
    int weights = 0; // index of its first weight
};

struct Axis {
    std::vector<Span> spans;
    std::vector<float> weights;
};

// Target pixel i covers [i × source, (i + 1) × source) in units of 1/target of a source pixel,
// source pixel j covers [j × target, (j + 1) × target): whole numbers, so the shares are exact.
Axis axis(int source, int target)
{
    Axis axis;
    axis.spans.reserve(std::size_t(target));
    for (int i = 0; i < target; ++i) {
        const std::int64_t begin = std::int64_t(i) * source;
        const std::int64_t end = begin + source;
        const int first = int(begin / target);
        const int last = int((end - 1) / target);
        axis.spans.push_back({first, last - first + 1, int(axis.weights.size())});
        for (int j = first; j <= last; ++j) {
            const std::int64_t low = std::max(begin, std::int64_t(j) * target);
            const std::int64_t high = std::min(end, std::int64_t(j + 1) * target);
            axis.weights.push_back(float(high - low) / float(source));
        }
    }
    return axis;
}

} // namespace

void scaleByArea(const QImage &source, QImage &target)
{
    const int sourceWidth = source.width();
    const int width = target.width();
    const int height = target.height();
    if (source.isNull() || target.isNull())
        return;
    const Axis columns = axis(sourceWidth, width);
    const Axis rows = axis(source.height(), height);
    const std::uint32_t opaque = target.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    // One target row's source rows blended, pixel by pixel.
    std::vector<Channels> blended(static_cast<std::size_t>(sourceWidth));
    for (int y = 0; y < height; ++y) {
        const Span &span = rows.spans[std::size_t(y)];
        Channels *blend = blended.data();
        const float *rowWeights = rows.weights.data() + span.weights;
        const uchar *line = source.constScanLine(span.first);
        for (int x = 0; x < sourceWidth; ++x)
            blend[x] = rowWeights[0] * channelsAt(line + std::size_t(x) * 4);
        for (int k = 1; k < span.count; ++k) {
            line = source.constScanLine(span.first + k);
            for (int x = 0; x < sourceWidth; ++x)
                blend[x] += rowWeights[k] * channelsAt(line + std::size_t(x) * 4);
        }
        uchar *out = target.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const Span &column = columns.spans[std::size_t(x)];
            const float *weights = columns.weights.data() + column.weights;
            // 0.5 rounds to nearest: the shares sum to 1, so the sum stays below 256.
            Channels sum = {0.5f, 0.5f, 0.5f, 0.5f};
            for (int k = 0; k < column.count; ++k)
                sum += weights[k] * blend[column.first + k];
            const std::uint32_t value = pixelOf(sum) | opaque;
            std::memcpy(out + std::size_t(x) * 4, &value, sizeof value);
        }
    }
}

} // namespace vantrel::x11
