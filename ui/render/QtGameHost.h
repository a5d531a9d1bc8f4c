// The world's drawing side on Qt: the background and frame surfaces, the picture sheets, text,
// and the window's copy of the last frame. The window-facing operations (sound, modal windows,
// the pointer) go to the session that draws here.
//
// The host remembers what each frame drew and where, so that clearing a frame restores the
// background only under what the frame before drew, a picture or text drawn again the same in
// the same place (the status line, a ship standing still) is left standing instead of redrawn,
// and showing the frame hands the window only the rectangles whose pixels changed. The shown
// frame is always the whole finished frame; Frame() is that only once it has been shown.
#pragma once

#include "game/GameHost.h"
#include "game/GameWorld.h"
#include "session/GameSession.h"
#include "ui/render/Spans.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <future>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class CTextCache;

class CQtGameHost : public CSessionCanvas {
public:
    enum { kWidth = CGameWorld::kFieldWidth, kHeight = CGameWorld::kFieldHeight };

    // Bitmaps are read from <bitmapRoot>/<id>.xpm; the program's own are compiled in. They are
    // decoded on a thread of their own meanwhile: the first picture drawn waits for them.
    explicit CQtGameHost(const QString& bitmapRoot = QStringLiteral(":/bitmaps"));
    ~CQtGameHost() override;
    CQtGameHost(const CQtGameHost&) = delete;
    CQtGameHost& operator=(const CQtGameHost&) = delete;

    void CopyBackground() override;
    void DrawPicture(Sheet sheet, int n, int x, int y) override;
    void SetTextColor(COLORREF colour) override;
    void TextOut(int x, int y, const std::string& text) override;
    void DrawLine(int x0, int y0, int x1, int y1) override;
    void SetPixel(int x, int y, COLORREF colour) override;
    void ShowFrame() override;
    void DrawWindowText(int x, int y, COLORREF colour, const std::string& text) override;

    // The play field as the window shows it: the last frame and the texts drawn over it,
    // within area (field coordinates) only.
    void PaintWindow(QPainter& painter, const QRect& area) const;
    // Whether texts are drawn on the window over the shown frame (the pause message).
    bool HasWindowTexts() const { return !m_windowTexts.empty(); }
    // The same, as one image of 500 x 350 pixels.
    QImage WindowImage() const;

    QImage Background() const;
    const QImage& Frame() const { return m_frame; }
    const QImage& ShownFrame() const { return m_shown; }

    // The reference path: every frame cleared whole and shown whole.
    void SetFullFrame(bool bFullFrame) { m_bFullFrame = bFullFrame; }

    static QRgb ToRgb(COLORREF colour);
    static QFont PlayFieldFont();
    // The union of rects, built in one pass: a region grown a rectangle at a time costs a
    // frame more than finding what changed.
    static QRegion UnionOf(const std::vector<QRect>& rects);

protected:
    // These pixels of the shown field (field coordinates) changed: the window should show them.
    virtual void Present(const QRegion& /*changed*/) {}

private:
    struct CSheet {
        int nWidth = 0;
        int nHeight = 0;
        std::vector<QImage> pictures;
        std::vector<CSpans> spans;
    };
    struct CWindowText {
        int nX;
        int nY;
        COLORREF crColour;
        std::string strText;
        QRect rect;  // the pixels it covers, clipped to the field
    };

    void CreateSurfaces();
    void PaintBackground();
    using CSheets = std::array<CSheet, 7>;
    static CSheets LoadPictureSheets(const QString& bitmapRoot);
    // The sheets, decoded.
    const CSheets& Sheets();
    // One drawing call of a frame, with what tells whether the next frame repeats it.
    struct CDrawing {
        enum { kOther, kPicture, kText };           // lines and pixels are never kept
        enum { kRestored, kDeferred, kKept };       // for the last frame's drawings
        QRect rect;  // the pixels it covered, clipped to the field
        int nKind = kOther;
        int nA = 0;  // picture: sheet; text: colour
        int nB = 0;  // picture: number
        int nX = 0;
        int nY = 0;
        std::string strText;
        int nState = kRestored;
    };

    void DrawHorizontalRow(int y, QRgb rgb);
    void Touch(const QRect& r);
    // Puts the background back under r and has the window follow.
    void Restore(const QRect& r);
    void Record(CDrawing drawing);
    // Whether drawing repeats, unoverlapped, a drawing of the last frame still standing: then
    // it is already there and is only recorded (taken from the caller).
    bool KeepRepeated(CDrawing& drawing);
    void BeforeDrawing(const QRect& r);
    void Drawn(CDrawing drawing);
    void RestoreDeferred();
    // Fills m_changed with the rectangles whose pixels changed.
    void CopyChangedToShown();

    QImage m_background;  // kept only where a row has more than one colour
    std::vector<QRgb> m_rowColours;  // the background's colour of each row,
    bool m_bRowsPlain = false;       // if each row has just one
    QImage m_frame;
    QImage m_shown;
    CSheets m_sheets;
    std::future<CSheets> m_loading;  // until the sheets are taken from it
    COLORREF m_crText = 0;
    std::vector<CWindowText> m_windowTexts;
    std::unique_ptr<CTextCache> m_text;
    // Outside these the frame is the background: this frame's drawings so far, in order, and
    // the last frame's, of which those still deferred stand in the frame unrestored.
    std::vector<CDrawing> m_drawings;
    std::vector<CDrawing> m_lastDrawings;
    std::size_t m_nNextLast = 0;
    int m_nDeferred = 0;
    // Where the frame may differ from the shown frame: drawn or restored since the last show.
    std::vector<QRect> m_touched;
    std::vector<QRect> m_changed;
    bool m_bFullFrame = false;
};
