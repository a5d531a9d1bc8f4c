// The field's pixels onto a screen buffer, each as scale x scale: what both native presenters
// put into the memory they share with their display server.
#pragma once

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstring>

// r of view (32-bit RGB), each pixel as scale x scale, to target, whose rows are stride
// pixels apart; target points at where r's top-left pixel goes.
inline void CopyScaled(const QImage& view, const QRect& r, int scale, quint32* target, int stride)
{
    const int w = r.width() * scale;
    for (int y = 0; y < r.height(); ++y) {
        const auto* source =
            reinterpret_cast<const quint32*>(view.constScanLine(r.top() + y)) + r.left();
        quint32* row = target + static_cast<std::size_t>(y) * scale * stride;
        if (scale == 1) {
            std::memcpy(row, source, static_cast<std::size_t>(r.width()) * 4);
            continue;
        }
        quint32* out = row;
        for (int x = 0; x < r.width(); ++x) {
            for (int k = 0; k < scale; ++k) {
                *out++ = source[x];
            }
        }
        for (int k = 1; k < scale; ++k) {
            std::memcpy(row + static_cast<std::size_t>(k) * stride, row,
                        static_cast<std::size_t>(w) * 4);
        }
    }
}
