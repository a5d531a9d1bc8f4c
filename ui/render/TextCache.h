// Rendered texts, kept so that a text seen before costs one blend instead of a layout.
#pragma once

#include <QFont>
#include <QImage>

#include "ui/render/Spans.h"

#include <string>
#include <unordered_map>

class CTextCache {
public:
    struct CText {
        QImage image;  // premultiplied glyphs on transparent
        CSpans spans;  // the same, ready to blend
        int nAdvance = 0;  // width of the text as the layout places it
        int nLeft = 0;  // image's left edge relative to the text's origin
        int nTop = 0;  // image's top edge relative to the top of the text's line
    };

    explicit CTextCache(const QFont& font);

    const CText& Get(const std::string& text, QRgb rgb);
    int Size() const { return static_cast<int>(m_entries.size()); }

    // Blends a rendered text onto a 32-bit image, top-left at (x, y), clipped.
    static void Blend(QImage& target, const CText& text, int x, int y);

private:
    enum { kMaxEntries = 512 };

    QFont m_font;
    std::unordered_map<std::string, CText> m_entries;
};
