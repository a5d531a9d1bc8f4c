// The world's drawing side on Qt: the background and frame surfaces, the picture sheets, text,
// and the window's copy of the last frame. The window-facing operations (sound, modal windows,
// the pointer) are left to a subclass that knows the window.
//
// The host remembers where each frame was drawn, so that clearing a frame restores the
// background only under what the frame before drew, and showing it hands the window only the
// rectangles whose pixels changed. The shown frame is always the whole finished frame.
#pragma once

#include "game/GameHost.h"
#include "ui/Spans.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class CTextCache;

class CQtGameHost : public CGameHost {
public:
    enum { kWidth = 500, kHeight = 350 };

    // Bitmaps are read from <bitmapRoot>/<id>.xpm; the program's own are compiled in.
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
    void PaintWindow(QPainter& painter) const;
    void PaintWindow(QPainter& painter, const QRect& area) const;
    // Whether texts are drawn on the window over the shown frame (the pause message).
    bool HasWindowTexts() const { return !m_windowTexts.empty(); }
    // The same, as one image of 500 x 350 pixels.
    QImage WindowImage() const;

    const QImage& Background() const { return m_background; }
    const QImage& Frame() const { return m_frame; }
    const QImage& ShownFrame() const { return m_shown; }
    int PictureCount(Sheet sheet) const;
    // Picture n of a sheet, transparent pixels with alpha 0; a null image if it has none.
    QImage Picture(Sheet sheet, int n) const;

    // The reference path: every frame cleared whole and shown whole.
    void SetFullFrame(bool bFullFrame) { m_bFullFrame = bFullFrame; }
    bool FullFrame() const { return m_bFullFrame; }

    static QRgb ToRgb(COLORREF colour);
    static QFont PlayFieldFont();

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
    void LoadPictureSheets(const QString& bitmapRoot);
    void DrawHorizontalRow(int y, QRgb rgb);
    // Pixels of the frame that no longer show the background.
    void MarkDrawn(int x, int y, int width, int height);
    QRegion CopyChangedToShown();

    QImage m_background;
    std::vector<QRgb> m_rowColours;  // the background's colour of each row,
    bool m_bRowsPlain = false;       // if each row has just one
    QImage m_frame;
    QImage m_shown;
    CSheet m_sheets[7];
    COLORREF m_crText = 0;
    std::vector<CWindowText> m_windowTexts;
    std::unique_ptr<CTextCache> m_text;
    // Outside these the frame is the background; they are restored when it is cleared.
    std::vector<QRect> m_drawn;
    // Where the frame may differ from the shown frame: drawn or restored since the last show.
    std::vector<QRect> m_touched;
    bool m_bFullFrame = false;
};
