#include "ui/render/QtGameHost.h"

#include "ui/render/WorldTexts.h"

#include "ui/render/TextCache.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <tuple>
#include <utility>

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

struct CPictureSource {
    int nId;
    COLORREF crTransparent;
};

struct CSheetSource {
    int nWidth;
    int nHeight;
    std::vector<CPictureSource> pictures;
};

// Cell sizes, bitmaps in picture order and the colour that is transparent in each.
const CSheetSource& SheetSource(int sheet)
{
    static const CSheetSource s_sources[7] = {
        {63, 19, {{102, kBlack}, {103, kBlack}, {104, kBlack}, {105, kBlack},
                  {106, kBlack}, {107, kBlack}, {108, kBlack}, {109, kBlack}}},
        {62, 63, {{110, kBlack}, {111, kBlack}, {112, kBlack}, {113, kBlack}, {114, kBlack},
                  {115, kBlack}, {116, kBlack}, {117, kBlack}, {116, kBlack}, {115, kBlack},
                  {114, kBlack}, {113, kBlack}, {112, kBlack}, {111, kBlack}, {110, kBlack}}},
        {15, 15, {{120, kBlack}, {121, kBlack}, {122, kBlack}, {121, kBlack}, {123, kWhite},
                  {125, kBlack}, {126, kBlack}, {127, kBlack}, {128, kBlack}, {129, kBlack},
                  {130, kBlack}, {131, kBlack}, {132, kWhite}, {133, kWhite}, {134, kWhite},
                  {135, kWhite}, {136, kWhite}, {137, kWhite}}},
        {64, 27, {{124, kBlack}, {139, kBlack}}},
        {32, 30, {{154, kWhite}, {155, kWhite}}},
        {62, 32, {{156, kWhite}, {157, kWhite}, {158, kWhite}, {159, kWhite}}},
        {15, 31, {{160, kWhite}}},
    };
    return s_sources[sheet];
}

// One cell of a bitmap with every pixel of exactly the transparent colour made transparent,
// enclosed ones included. A missing or unreadable bitmap gives a null picture.
QImage MaskedPicture(const QString& path, int width, int height, QRgb transparent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QImage();
    }
    // Read as what it is named: guessing the format from the content would first load every
    // image plugin, and with them their libraries.
    QImageReader reader(&file, "xpm");
    reader.setAutoDetectImageFormat(false);
    // Named .xpm, but another format: read by its content.
    QImage loaded = reader.canRead() ? reader.read() : QImage(path);
    if (loaded.isNull()) {
        return QImage();
    }
    QImage picture = loaded.convertToFormat(QImage::Format_ARGB32).copy(0, 0, width, height);
    const QRgb key = transparent & 0x00ffffffu;
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Pixels beyond a short bitmap come out of copy() as zero: transparent too.
            if (qAlpha(row[x]) == 0 || (row[x] & 0x00ffffffu) == key) {
                row[x] = 0;
            } else {
                row[x] |= 0xff000000u;
            }
        }
    }
    return picture;
}

// Whether two drawings' rectangles share a pixel; they are never empty. Inline, as the last
// frame's drawings are each held against all the others every frame.
bool Overlap(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

// The frame and the shown frame, in one block that the kernel may back with a single large page:
// a tick reaches into both, a row here and a row there, and after 35 ms idle the entries for
// small pages are long gone from the TLB. Where that memory is not to be had, two plain images.
class CSurfaceBlock {
public:
    static bool Place(QImage& frame, QImage& shown, int width, int height)
    {
        const qsizetype rowBytes = static_cast<qsizetype>(width) * 4;
        const std::size_t imageBytes = static_cast<std::size_t>(rowBytes) * height;
        // The second image a few cache lines past a page boundary from the first: copies and
        // compares between the two would otherwise read and write at the same page offsets.
        const std::size_t second = (imageBytes + kPage - 1) / kPage * kPage + 4 * 64;
        const std::size_t size = (second + imageBytes + kLargePage - 1) / kLargePage * kLargePage;
        void* p = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            return false;
        }
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
        if (aligned > start) {
            munmap(p, aligned - start);
        }
        if (start + kLargePage > aligned) {
            munmap(reinterpret_cast<void*>(aligned + size), start + kLargePage - aligned);
        }
        // Refused, the block still works on small pages.
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        auto* block = new CSurfaceBlock(reinterpret_cast<unsigned char*>(aligned), size);
        frame = QImage(block->m_pData, width, height, rowBytes, QImage::Format_RGB32, &Release,
                       block);
        shown = QImage(block->m_pData + second, width, height, rowBytes, QImage::Format_RGB32,
                       &Release, block);
        return true;
    }

private:
    static constexpr std::size_t kPage = 4096;
    static constexpr std::size_t kLargePage = 2u << 20;

    CSurfaceBlock(unsigned char* data, std::size_t size) : m_pData(data), m_nSize(size) {}

    // Each image lets go of it as its last copy goes.
    static void Release(void* info)
    {
        auto* block = static_cast<CSurfaceBlock*>(info);
        if (block->m_nUsers.fetch_sub(1) == 1) {
            munmap(block->m_pData, block->m_nSize);
            delete block;
        }
    }

    unsigned char* m_pData;
    std::size_t m_nSize;
    std::atomic<int> m_nUsers{2};
};

}  // namespace

CQtGameHost::CQtGameHost(const QString& bitmapRoot)
    : m_text(std::make_unique<CTextCache>(PlayFieldFont()))
{
    CreateSurfaces();
    PaintBackground();
    // Decoding the pictures takes milliseconds the window is better shown in; they are wanted
    // only with the first frame.
    try {
        m_loading = std::async(std::launch::async,
                               [bitmapRoot] { return LoadPictureSheets(bitmapRoot); });
    } catch (const std::system_error&) {
        m_sheets = LoadPictureSheets(bitmapRoot);
    }
    // Before the first tick the window shows the bare background, and clearing the frame
    // needs to restore only what was drawn on it.
    if (CSurfaceBlock::Place(m_frame, m_shown, kWidth, kHeight)) {
        std::memcpy(m_frame.bits(), m_background.constBits(),
                    static_cast<std::size_t>(m_background.sizeInBytes()));
        std::memcpy(m_shown.bits(), m_background.constBits(),
                    static_cast<std::size_t>(m_background.sizeInBytes()));
    } else {
        m_shown = m_background;
        m_frame = m_background;
    }
    m_rowColours.resize(kHeight);
    m_bRowsPlain = true;
    for (int y = 0; y < kHeight; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(m_background.constScanLine(y));
        m_rowColours[static_cast<std::size_t>(y)] = row[0];
        m_bRowsPlain = m_bRowsPlain && std::all_of(row, row + kWidth,
                                                   [&](QRgb p) { return p == row[0]; });
    }
    // Then the row colours say it all, and the picture need not stay in memory.
    if (m_bRowsPlain) {
        m_background = QImage();
    }
}

QImage CQtGameHost::Background() const
{
    if (!m_bRowsPlain) {
        return m_background;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill_n(row, kWidth, m_rowColours[static_cast<std::size_t>(y)]);
    }
    return image;
}

CQtGameHost::~CQtGameHost() = default;

QRgb CQtGameHost::ToRgb(COLORREF colour)
{
    return qRgb(static_cast<int>(colour & 0xff), static_cast<int>((colour >> 8) & 0xff),
                static_cast<int>((colour >> 16) & 0xff));
}

QFont CQtGameHost::PlayFieldFont()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    // Hard-edged glyphs, like the pixel art around them; they also draw as plain copies.
    font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    return font;
}

void CQtGameHost::CreateSurfaces()
{
    // 32-bit RGB is what the window's backing store holds, so showing a frame is a plain copy.
    m_background = QImage(kWidth, kHeight, QImage::Format_RGB32);
    m_background.fill(Qt::black);
}

void CQtGameHost::DrawHorizontalRow(int y, QRgb rgb)
{
    if (y < 0 || y >= kHeight) {
        return;
    }
    QRgb* row = reinterpret_cast<QRgb*>(m_background.scanLine(y));
    std::fill(row, row + kWidth, rgb);
}

void CQtGameHost::PaintBackground()
{
    // Sea from the bottom up: blue rises first, then red and green together. The first row
    // lies below the surface and changes nothing.
    int red = 0;
    int blue = 100;
    for (int y = 350; y >= 51; --y) {
        DrawHorizontalRow(y, qRgb(red, red, blue));
        if (blue < 255) {
            ++blue;
        } else {
            ++red;
        }
    }
    for (int y = 0; y <= 50; ++y) {
        DrawHorizontalRow(y, qRgb(4 * y, 255, 255));
    }
}

CQtGameHost::CSheets CQtGameHost::LoadPictureSheets(const QString& bitmapRoot)
{
    CSheets sheets;
    for (int s = 0; s < 7; ++s) {
        const CSheetSource& source = SheetSource(s);
        CSheet& sheet = sheets[static_cast<std::size_t>(s)];
        sheet.nWidth = source.nWidth;
        sheet.nHeight = source.nHeight;
        for (const CPictureSource& p : source.pictures) {
            const QString path = QStringLiteral("%1/%2.xpm").arg(bitmapRoot).arg(p.nId);
            sheet.pictures.push_back(
                MaskedPicture(path, source.nWidth, source.nHeight, ToRgb(p.crTransparent)));
            sheet.spans.emplace_back(sheet.pictures.back());
        }
    }
    return sheets;
}

const CQtGameHost::CSheets& CQtGameHost::Sheets()
{
    if (m_loading.valid()) {
        m_sheets = m_loading.get();
    }
    return m_sheets;
}

void CQtGameHost::Touch(const QRect& r)
{
    // Frames drawn without a show in between would pile rectangles up; one covering them all
    // stays correct.
    if (m_touched.size() >= 1024) {
        QRect all = r;
        for (const QRect& t : m_touched) {
            all |= t;
        }
        m_touched.assign(1, all);
    } else {
        m_touched.push_back(r);
    }
}

void CQtGameHost::Restore(const QRect& r)
{
    // The sea has one colour per row, so restoring fills from the row's colour and never
    // reads the background's pixels.
    const int stride = m_frame.bytesPerLine() / 4;
    QRgb* frame = reinterpret_cast<QRgb*>(m_frame.bits());
    const QRgb* back = reinterpret_cast<const QRgb*>(m_background.constBits());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * stride + r.left();
        if (m_bRowsPlain) {
            std::fill_n(frame + at, r.width(), m_rowColours[static_cast<std::size_t>(y)]);
        } else {
            std::memcpy(frame + at, back + at, static_cast<std::size_t>(r.width()) * 4);
        }
    }
    Touch(r);
}

void CQtGameHost::Record(CDrawing drawing)
{
    if (m_drawings.size() >= 1024) {
        CDrawing all;
        all.rect = drawing.rect;
        for (const CDrawing& d : m_drawings) {
            all.rect |= d.rect;
        }
        m_drawings.assign(1, std::move(all));
    } else {
        m_drawings.push_back(std::move(drawing));
    }
}

bool CQtGameHost::KeepRepeated(CDrawing& drawing)
{
    if (m_nDeferred == 0) {
        return false;
    }
    const auto same = [&](const CDrawing& d) {
        return d.nState == CDrawing::kDeferred && d.nKind == drawing.nKind &&
               d.nX == drawing.nX && d.nY == drawing.nY && d.nA == drawing.nA &&
               d.nB == drawing.nB && d.strText == drawing.strText;
    };
    // Frames draw in the same order, so the one after the last kept is the likeliest.
    std::size_t i = m_nNextLast;
    if (i >= m_lastDrawings.size() || !same(m_lastDrawings[i])) {
        i = 0;
        while (i < m_lastDrawings.size() && !same(m_lastDrawings[i])) {
            ++i;
        }
        if (i == m_lastDrawings.size()) {
            return false;
        }
    }
    CDrawing& kept = m_lastDrawings[i];
    kept.nState = CDrawing::kKept;
    --m_nDeferred;
    m_nNextLast = i + 1;
    drawing.rect = kept.rect;
    Record(std::move(drawing));
    return true;
}

void CQtGameHost::BeforeDrawing(const QRect& r)
{
    if (m_nDeferred == 0) {
        return;
    }
    // What is drawn now goes over the background, not over what stood here last frame.
    for (CDrawing& d : m_lastDrawings) {
        if (d.nState == CDrawing::kDeferred && Overlap(d.rect, r)) {
            d.nState = CDrawing::kRestored;
            --m_nDeferred;
            Restore(d.rect);
        }
    }
}

void CQtGameHost::RestoreDeferred()
{
    for (CDrawing& d : m_lastDrawings) {
        if (d.nState == CDrawing::kDeferred) {
            d.nState = CDrawing::kRestored;
            Restore(d.rect);
        }
    }
    m_nDeferred = 0;
}

void CQtGameHost::Drawn(CDrawing drawing)
{
    Touch(drawing.rect);
    Record(std::move(drawing));
}

void CQtGameHost::CopyBackground()
{
    if (m_bFullFrame) {
        m_drawings.clear();
        m_lastDrawings.clear();
        m_nDeferred = 0;
        Restore(QRect(0, 0, kWidth, kHeight));
        m_touched.assign(1, QRect(0, 0, kWidth, kHeight));
        return;
    }
    // A clear with no show since the last one.
    RestoreDeferred();
    m_lastDrawings.swap(m_drawings);
    m_drawings.clear();
    m_nNextLast = 0;
    // A picture or text that nothing else overlapped last frame still stands as it was drawn
    // on the background. It is left there until this frame shows whether it is drawn again
    // the same; everything else is background again now, and the window must follow there.
    for (std::size_t i = 0; i < m_lastDrawings.size(); ++i) {
        CDrawing& d = m_lastDrawings[i];
        bool alone = d.nKind != CDrawing::kOther;
        for (std::size_t j = 0; alone && j < m_lastDrawings.size(); ++j) {
            alone = j == i || !Overlap(m_lastDrawings[j].rect, d.rect);
        }
        if (alone) {
            d.nState = CDrawing::kDeferred;
            ++m_nDeferred;
        } else {
            d.nState = CDrawing::kRestored;
            Restore(d.rect);
        }
    }
}

void CQtGameHost::DrawPicture(Sheet sheet, int n, int x, int y)
{
    const int index = static_cast<int>(sheet);
    if (index < 0 || index >= 7) {
        return;
    }
    const CSheet& s = Sheets()[static_cast<std::size_t>(index)];
    if (n < 0 || n >= static_cast<int>(s.pictures.size())) {
        return;
    }
    CDrawing drawing;
    drawing.nKind = CDrawing::kPicture;
    drawing.nA = index;
    drawing.nB = n;
    drawing.nX = x;
    drawing.nY = y;
    if (KeepRepeated(drawing)) {
        return;
    }
    drawing.rect = QRect(x, y, s.nWidth, s.nHeight) & QRect(0, 0, kWidth, kHeight);
    if (drawing.rect.isEmpty()) {
        return;
    }
    BeforeDrawing(drawing.rect);
    s.spans[static_cast<std::size_t>(n)].Draw(reinterpret_cast<QRgb*>(m_frame.bits()),
                                              m_frame.bytesPerLine() / 4, kWidth, kHeight, x, y);
    Drawn(std::move(drawing));
}

void CQtGameHost::SetTextColor(COLORREF colour)
{
    m_crText = colour;
}

void CQtGameHost::TextOut(int x, int y, const std::string& source)
{
    const std::string& text = WorldText(source);
    if (text.empty()) {
        return;
    }
    CDrawing drawing;
    drawing.nKind = CDrawing::kText;
    drawing.nA = static_cast<int>(m_crText);
    drawing.nX = x;
    drawing.nY = y;
    drawing.strText = text;
    if (KeepRepeated(drawing)) {
        return;
    }
    const CTextCache::CText& t = m_text->Get(text, ToRgb(m_crText));
    const int left = x - t.nAdvance / 2 + t.nLeft;
    const int top = y + t.nTop;
    drawing.rect =
        QRect(left, top, t.image.width(), t.image.height()) & QRect(0, 0, kWidth, kHeight);
    if (drawing.rect.isEmpty()) {
        return;
    }
    BeforeDrawing(drawing.rect);
    CTextCache::Blend(m_frame, t, left, top);
    Drawn(std::move(drawing));
}

void CQtGameHost::DrawLine(int x0, int y0, int x1, int y1)
{
    CDrawing drawing;
    drawing.rect = QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
                         std::abs(y1 - y0) + 1) &
                   QRect(0, 0, kWidth, kHeight);
    if (drawing.rect.isEmpty()) {
        return;
    }
    BeforeDrawing(drawing.rect);
    // The default pen: solid black, one pixel; like the platform's line, the end point is left out.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0;
    int y = y0;
    const QRgb black = ToRgb(kBlack);
    while (x != x1 || y != y1) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
            reinterpret_cast<QRgb*>(m_frame.scanLine(y))[x] = black;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    Drawn(std::move(drawing));
}

void CQtGameHost::SetPixel(int x, int y, COLORREF colour)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
        return;
    }
    CDrawing drawing;
    drawing.rect = QRect(x, y, 1, 1);
    BeforeDrawing(drawing.rect);
    reinterpret_cast<QRgb*>(m_frame.scanLine(y))[x] = ToRgb(colour);
    Drawn(std::move(drawing));
}

QRegion CQtGameHost::UnionOf(const std::vector<QRect>& rects)
{
    // Bands between every top and bottom edge: each rectangle covers a band whole or not at
    // all. A band's spans are merged where they overlap or touch, and a band with the same
    // spans as the one just above it extends that one: the rectangles Qt keeps a region in.
    // The rectangles are swept from the top, so a band looks only at those that reach it.
    // Kept from frame to frame: no allocations per frame.
    static thread_local std::vector<QRect> byTop;
    static thread_local std::vector<int> edges;
    static thread_local std::vector<QRect> out;
    static thread_local std::vector<QRect> active;
    static thread_local std::vector<std::pair<int, int>> spans;
    byTop.clear();
    edges.clear();
    out.clear();
    active.clear();
    for (const QRect& r : rects) {
        if (!r.isEmpty()) {
            byTop.push_back(r);
            edges.push_back(r.top());
            edges.push_back(r.bottom() + 1);
        }
    }
    std::sort(byTop.begin(), byTop.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::size_t next = 0;
    std::size_t lastBand = 0;  // where the band above starts in out
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int top = edges[i];
        const int bottom = edges[i + 1] - 1;
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [top](const QRect& r) { return r.bottom() < top; }),
                     active.end());
        while (next < byTop.size() && byTop[next].top() == top) {
            active.push_back(byTop[next++]);
        }
        if (active.empty()) {
            continue;
        }
        spans.clear();
        for (const QRect& r : active) {
            spans.emplace_back(r.left(), r.right());
        }
        std::sort(spans.begin(), spans.end());
        std::size_t n = 0;
        for (std::size_t k = 1; k < spans.size(); ++k) {
            if (spans[k].first <= spans[n].second + 1) {
                spans[n].second = std::max(spans[n].second, spans[k].second);
            } else {
                spans[++n] = spans[k];
            }
        }
        spans.resize(n + 1);
        bool same = lastBand < out.size() && out.back().bottom() + 1 == top &&
                    out.size() - lastBand == spans.size();
        for (std::size_t k = 0; same && k < spans.size(); ++k) {
            same = out[lastBand + k].left() == spans[k].first &&
                   out[lastBand + k].right() == spans[k].second;
        }
        if (same) {
            for (std::size_t k = lastBand; k < out.size(); ++k) {
                out[k].setBottom(bottom);
            }
            continue;
        }
        lastBand = out.size();
        for (const auto& span : spans) {
            out.emplace_back(QPoint(span.first, top), QPoint(span.second, bottom));
        }
    }
    QRegion region;
    region.setRects(out.data(), static_cast<int>(out.size()));
    return region;
}

void CQtGameHost::CopyChangedToShown()
{
    m_changed.clear();
    if (m_bFullFrame) {
        std::memcpy(m_shown.bits(), m_frame.constBits(),
                    static_cast<std::size_t>(m_frame.sizeInBytes()));
        m_touched.clear();
        m_changed.emplace_back(0, 0, kWidth, kHeight);
        return;
    }
    // What the last frame drew and this one did not is background again.
    RestoreDeferred();
    // Only rows that really differ are copied and shown: a status line drawn again with the
    // same texts, or an object that did not move, costs the window nothing.
    // What stood still was restored and drawn again in the same place: look at it once.
    std::sort(m_touched.begin(), m_touched.end(), [](const QRect& a, const QRect& b) {
        return std::make_tuple(a.top(), a.left(), a.bottom(), a.right()) <
               std::make_tuple(b.top(), b.left(), b.bottom(), b.right());
    });
    m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
    const int stride = m_frame.bytesPerLine() / 4;
    const QRgb* frame = reinterpret_cast<const QRgb*>(m_frame.constBits());
    QRgb* shown = reinterpret_cast<QRgb*>(m_shown.bits());
    for (const QRect& r : m_touched) {
        const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
        int first = -1;
        int last = -1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * stride + r.left();
            if (std::memcmp(shown + at, frame + at, bytes) != 0) {
                std::memcpy(shown + at, frame + at, bytes);
                if (first < 0) {
                    first = y;
                }
                last = y;
            }
        }
        if (first >= 0) {
            m_changed.emplace_back(r.left(), first, r.width(), last - first + 1);
        }
    }
    m_touched.clear();
}

void CQtGameHost::ShowFrame()
{
    CopyChangedToShown();
    // The texts on the window belong to the frame they were drawn over.
    for (const CWindowText& t : m_windowTexts) {
        m_changed.push_back(t.rect);
    }
    m_windowTexts.clear();
    const QRegion changed = UnionOf(m_changed);
    if (!changed.isEmpty()) {
        Present(changed);
    }
}

void CQtGameHost::DrawWindowText(int x, int y, COLORREF colour, const std::string& source)
{
    const std::string& text = WorldText(source);
    for (const CWindowText& t : m_windowTexts) {
        // Drawn again each paused tick: the same text in the same place changes no pixel.
        if (t.nX == x && t.nY == y && t.crColour == colour && t.strText == text) {
            return;
        }
    }
    const CTextCache::CText& rendered = m_text->Get(text, ToRgb(colour));
    const QRect rect = QRect(x + rendered.nLeft, y + rendered.nTop, rendered.image.width(),
                             rendered.image.height()) &
                       QRect(0, 0, kWidth, kHeight);
    m_windowTexts.push_back({x, y, colour, text, rect});
    if (!rect.isEmpty()) {
        Present(QRegion(rect));
    }
}

void CQtGameHost::PaintWindow(QPainter& painter, const QRect& area) const
{
    const QRect r = area & QRect(0, 0, kWidth, kHeight);
    if (r.isEmpty()) {
        return;
    }
    painter.drawImage(r, m_shown, r);
    for (const CWindowText& t : m_windowTexts) {
        if (!t.rect.intersects(r)) {
            continue;
        }
        const CTextCache::CText& text = m_text->Get(t.strText, ToRgb(t.crColour));
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.drawImage(QPoint(t.nX + text.nLeft, t.nY + text.nTop), text.image);
        painter.restore();
    }
}

QImage CQtGameHost::WindowImage() const
{
    QImage image = m_shown.copy();
    for (const CWindowText& t : m_windowTexts) {
        const CTextCache::CText& text = m_text->Get(t.strText, ToRgb(t.crColour));
        CTextCache::Blend(image, text, t.nX + text.nLeft, t.nY + text.nTop);
    }
    return image;
}
