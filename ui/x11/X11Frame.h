// What our top-level windows tell and ask the window manager on X11. On every other platform
// (offscreen, Wayland) the calls do nothing or answer that they do not know.
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// Writes the hints that window managers read for a top-level window's buttons and functions:
// caption, system menu, minimize and close as its window flags ask, and neither resizing nor
// maximizing for a window of fixed size or a dialog.
void ApplyFrameHints(QWidget* window);

// From now on every top-level window of the program, dialogs and message boxes included, gets
// ApplyFrameHints just before it is shown.
void ApplyFrameHintsToEveryWindow();

// The frame the window manager will put around this top-level window, asked before it is
// first shown; nothing where no window manager answers within nWaitMs milliseconds.
std::optional<QMargins> RequestFrameExtents(QWidget* window, int nWaitMs);

