#pragma once
// Keeping a top-level window, its title bar and frame included, inside the
// free area of its screen (the screen less the task bar or panels), so that
// nothing of it hangs off a small factory screen.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace windowfit {

// Where a window of the given size goes so that its frame lies inside
// `available`: the size shrunk to what is left of the free area once the
// frame is taken off it, and the frame's top-left moved no further than
// needed. `frame` is the frame's current place; `margins` the frame's
// width on each side of the window's own area.
struct Placement {
    QPoint frameTopLeft;
    QSize size;
};
Placement place(const QRect& available, const QRect& frame, const QMargins& margins, const QSize& size);

// Fits the window once, now, with the frame as the window system reports
// it. Returns whether anything was moved or resized.
bool fitNow(QWidget* window);

// Fits the window each time it is shown, again while the window manager
// frames and places it (the frame's size is known only then), and when it
// moves to another screen. Moves and resizes by the user after the window
// has been activated are left alone. Call once, e.g. from the window's
// constructor.
void keepOnScreen(QWidget* window);

} // namespace windowfit
