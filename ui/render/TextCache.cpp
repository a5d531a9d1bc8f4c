#include "ui/render/TextCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>


CTextCache::CTextCache(const QFont& font) : m_font(font) {}

const CTextCache::CText& CTextCache::Get(const std::string& text, QRgb rgb)
{
    std::string key;
    key.reserve(text.size() + 4);
    key.append(reinterpret_cast<const char*>(&rgb), sizeof rgb);
    key.append(text);
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        return found->second;
    }
    // Scores and pop-ups keep producing new strings; a bounded cache is rebuilt now and then.
    if (m_entries.size() >= kMaxEntries) {
        m_entries.clear();
    }

    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(m_font);
    CText entry;
    entry.nAdvance = metrics.horizontalAdvance(s);
    const QRect line(0, 0, std::max(entry.nAdvance, 1), metrics.height());
    // With no font installed at all, the stand-in engine reports ink 100000 pixels off, which
    // made an image of gigabytes; real glyphs stay within a line or two of where they are set.
    const int reach = 2 * metrics.height() + 2;
    const QRect ink = metrics.boundingRect(s).translated(0, metrics.ascent())
                          .intersected(line.adjusted(-reach, -reach, reach, reach));
    const QRect box = line.united(ink).adjusted(-1, -1, 1, 1);
    entry.nLeft = box.left();
    entry.nTop = box.top();
    entry.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    entry.image.fill(Qt::transparent);
    if (!s.isEmpty()) {
        QPainter painter(&entry.image);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(rgb));
        painter.drawText(QPoint(-box.left(), metrics.ascent() - box.top()), s);
    }
    entry.spans = CSpans(entry.image);
    return m_entries.emplace(std::move(key), std::move(entry)).first->second;
}

void CTextCache::Blend(QImage& target, const CText& text, int x, int y)
{
    text.spans.Draw(reinterpret_cast<QRgb*>(target.bits()), target.bytesPerLine() / 4,
                    target.width(), target.height(), x, y);
}
