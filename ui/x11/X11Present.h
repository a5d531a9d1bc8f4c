// Puts the play field straight into its own X window: only the changed rectangles travel, and
// no frame waits for the server. A frame that changed very little goes in the requests; more
// goes through shared memory, a ring whose bytes are written again only after the server has
// answered a request sent behind the last put that read them, so they never change while the
// server still reads them. Those answers are asked for now and then, not with every frame.
#pragma once

#include <QImage>
#include <QRegion>

#include <memory>

class CX11Present {
public:
    // Null where the window is not on an X server with shared memory, or its visual is not
    // 24-bit true colour laid out as a 32-bit RGB image.
    static std::unique_ptr<CX11Present> Create(unsigned long window);
    ~CX11Present();
    CX11Present(const CX11Present&) = delete;
    CX11Present& operator=(const CX11Present&) = delete;

    // Puts region (field coordinates) of view, each pixel as scale x scale, at the window's
    // origin. view is 32-bit RGB.
    void Put(const QImage& view, const QRegion& region, int scale);

    // While a picture stands still (the pause), the server keeps a copy of it as the window's
    // background and paints it itself the moment the window is restored or uncovered, before
    // the program has had its turn to repaint.
    void HoldAsBackground(const QImage& view, int scale);
    void DropBackground();

private:
    bool PutInRequests(unsigned int drawable, const QImage& view, const QRegion& region,
                       int scale);
    void PutInto(unsigned int drawable, const QImage& view, const QRegion& region, int scale);

    struct CState;
    explicit CX11Present(std::unique_ptr<CState> state);
    std::unique_ptr<CState> m_state;
};
