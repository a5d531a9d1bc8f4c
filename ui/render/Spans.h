// A picture kept as runs of visible pixels, so that drawing it skips transparency without a
// test per pixel: opaque runs are copied, partly transparent ones (text edges) blended.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

class CSpans {
public:
    CSpans() = default;
    // From a premultiplied or 0/255-alpha 32-bit image.
    explicit CSpans(const QImage& image);

    // Draws at (x, y) onto a 32-bit RGB surface of width x height pixels, clipped.
    void Draw(QRgb* surface, int stride, int width, int height, int x, int y) const;
    bool IsEmpty() const { return m_runs.empty(); }

private:
    struct CRun {
        std::int16_t nY;
        std::int16_t nX;
        std::int16_t nLength;
        std::int16_t bBlend;
        std::uint32_t nFirst;  // index into m_pixels
    };

    std::vector<CRun> m_runs;
    std::vector<QRgb> m_pixels;
};
