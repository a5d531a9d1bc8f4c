/*
 * Breaks an image once into horizontal runs of visible pixels, so that it can be drawn repeatedly
 * without testing for transparency. The constructor scans each row, drops the fully transparent
 * pixels and stores the rest back to back in one array, where each run knows its first index. Draw
 * clips each run against the surface, then copies or blends it.
 */
#include "ui/render/Spans.h"

#include <algorithm>

CSpans::CSpans(const QImage& source)
{
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied ||
                                 source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            const int alpha = qAlpha(row[x]);
            if (alpha == 0) {
                ++x;
                continue;
            }
            const bool blend = alpha != 255;
            int end = x + 1;
            while (end < image.width() && qAlpha(row[end]) != 0 &&
                   (qAlpha(row[end]) != 255) == blend) {
                ++end;
            }
            // The run goes in before its pixels, since nFirst is the array's size at that moment.
            // Positions and lengths are 16-bit, so image sides must stay within 32767.
            m_runs.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(x),
                              static_cast<std::int16_t>(end - x), static_cast<std::int16_t>(blend),
                              static_cast<std::uint32_t>(m_pixels.size())});
            for (int i = x; i < end; ++i) {
                m_pixels.push_back(blend ? row[i] : (row[i] | 0xff000000u));
            }
            x = end;
        }
    }
}

namespace {

// Gives c * inv / 255, rounded, without a division: c = 200 and inv = 127 make t = 25528, and
// (25528 + 99) >> 8 is 100.
inline unsigned Scale(unsigned c, unsigned inv)
{
    const unsigned t = c * inv + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

void CSpans::Draw(QRgb* surface, int stride, int width, int height, int x, int y) const
{
    for (const CRun& run : m_runs) {
        const int ty = y + run.nY;
        if (ty < 0 || ty >= height) {
            continue;
        }
        const int left = x + run.nX;
        const int x0 = std::max(left, 0);
        const int x1 = std::min(left + run.nLength, width);
        if (x0 >= x1) {
            continue;
        }
        // Skips what was clipped on the left: a run of 10 at left = -3 draws 7 pixels, starting
        // with its fourth.
        const QRgb* src = m_pixels.data() + run.nFirst + (x0 - left);
        QRgb* dst = surface + static_cast<std::ptrdiff_t>(ty) * stride + x0;
        if (!run.bBlend) {
            // Runs are short (glyph strokes, sprite rows): a loop beats a call to memcpy.
            for (int i = 0; i < x1 - x0; ++i) {
                dst[i] = src[i];
            }
            continue;
        }
        for (int i = 0; i < x1 - x0; ++i) {
            const QRgb s = src[i];
            const QRgb d = dst[i];
            // Source colours count as already multiplied by their alpha, so just the destination
            // is scaled before the two are added.
            const unsigned inv = 255 - qAlpha(s);
            dst[i] = 0xff000000u | (std::min(255u, qRed(s) + Scale(qRed(d), inv)) << 16) |
                     (std::min(255u, qGreen(s) + Scale(qGreen(d), inv)) << 8) |
                     std::min(255u, qBlue(s) + Scale(qBlue(d), inv));
        }
    }
}
