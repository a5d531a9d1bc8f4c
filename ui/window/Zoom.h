// The geometry of the zoom rectangles drawn when the window opens and closes.
#pragma once

struct CZoomRect {
    int nLeft;
    int nTop;
    int nRight;
    int nBottom;
};

// Step k of 20: k = 0 is an empty rectangle at the pointer, k = 20 the window's rectangle.
// Every division truncates toward zero, as the steps' positions depend on it.
inline CZoomRect ZoomStep(int k, int left, int top, int right, int bottom, int px, int py)
{
    const int w = right - left;
    const int h = bottom - top;
    const int sw = w * k / 20;
    const int sh = h * k / 20;
    const int dx = (w / 2 + left - px) * k / 20;
    const int dy = (h / 2 + top - py) * k / 20;
    const int x0 = px + dx - sw / 2;
    const int y0 = py + dy - sh / 2;
    return {x0, y0, x0 + sw, y0 + sh};
}

// The steps drawn: growing 0..19, shrinking 20..1.
inline int ZoomStepNumber(bool bIn, int i)
{
    return bIn ? i : 20 - i;
}
