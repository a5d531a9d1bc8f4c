// What the world needs from the outside: drawing, sound and the modal windows.
// Every operation has an empty default, so a host that draws nothing is CGameHost itself.
#pragma once

#include "Records.h"

#include <string>

enum class Sheet { Submarine, Explosion, Small, Ship, Jellyfish, FireFish, Fireball };

class CGameHost {
public:
    virtual ~CGameHost() = default;

    virtual void CopyBackground() {}                                 // background -> frame, 500 x 350
    virtual void DrawPicture(Sheet /*sheet*/, int /*n*/, int /*x*/, int /*y*/) {}  // masked; n outside the sheet draws nothing
    virtual void SetTextColor(COLORREF /*colour*/) {}
    virtual void TextOut(int /*x*/, int /*y*/, const std::string& /*text*/) {}  // centred on x, top at y, no box
    virtual void DrawLine(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/) {}    // default pen, end point not drawn
    virtual void SetPixel(int /*x*/, int /*y*/, COLORREF /*colour*/) {}
    virtual void ShowFrame() {}                                      // frame -> window
    virtual void DrawWindowText(int /*x*/, int /*y*/, COLORREF /*colour*/, const std::string& /*text*/) {}  // on the window, left-aligned
    virtual void PlayCue(int /*number*/) {}
    virtual void SendGameOver() {}                                   // synchronous: returns after the handler
    virtual void MoveCursorToClient(int /*x*/, int /*y*/) {}
    virtual void ShowStageClearMessage(const std::string& /*text*/) {}  // modal box with one OK
    virtual bool RunStageSelect(int& /*nStageNo*/) { return false; }    // modal stage selection; true on OK
};
