// Where a text of the field puts its ink: the glyph pixels the host blends for it, as a list of
// field points, so that a picture of the field can be checked for exactly that text.
#pragma once

#include "ui/render/QtGameHost.h"
#include "ui/render/TextCache.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

// Centred on x with its line's top at y, as CGameHost::TextOut draws.
inline std::vector<QPoint> TextInk(const QString& text, int x, int y)
{
    CTextCache cache(CQtGameHost::PlayFieldFont());
    const CTextCache::CText& t = cache.Get(text.toStdString(), qRgb(255, 255, 0));
    std::vector<QPoint> ink;
    const int left = x - t.nAdvance / 2 + t.nLeft;
    const int top = y + t.nTop;
    for (int row = 0; row < t.image.height(); ++row) {
        for (int col = 0; col < t.image.width(); ++col) {
            if (qAlpha(t.image.pixel(col, row)) == 255) {
                ink.emplace_back(left + col, top + row);
            }
        }
    }
    return ink;
}

// How many of the ink's points show colour in the field that begins at origin of picture.
inline int InkShown(const QImage& picture, const QPoint& origin, const std::vector<QPoint>& ink,
                    QRgb colour)
{
    int shown = 0;
    for (const QPoint& p : ink) {
        const QPoint at = origin + p;
        shown += picture.valid(at) && (picture.pixel(at) & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return shown;
}
