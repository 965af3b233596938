// Windows on the screen, frame included. A window manager draws a frame
// (title bar and borders) around each top-level window; a place or a size
// meant for the whole window counts that frame, and a window that must be
// seen whole stays on the screen's available area (the screen less the
// panels the desktop keeps for itself).
//
// On X11 the frame is known only once the window manager has framed the
// window, after it is first shown. Until then the frame of another framed
// window of the program stands for it (one window manager frames them
// alike), and the place is taken again once the real frame is known.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace vq {

// The frame around `window`: its own once it is framed, else that of
// another framed top-level window of the program that is not maximised,
// else none.
QMargins FrameMargins(const QWidget* window);

// `frame` moved, and cut where it is larger, to lie wholly on `area`.
QRect FitFrameIn(const QRect& frame, const QRect& area);

// The available area of the screen that `window` is on (the primary
// screen's when it has none yet), and that whole screen.
QRect AvailableArea(const QWidget* window);
QRect ScreenArea(const QWidget* window);

// Gives `window` the outer frame `frame` in screen coordinates: now with
// the frame as FrameMargins knows it, and once more, the same frame, when
// the window manager has framed the window with another frame. A frame
// smaller than the window can be grows about its middle. A window placed
// twice the same way gets the same geometry.
void PlaceFrame(QWidget* window, const QRect& frame);

// Keeps `window` no smaller than `outer` with its frame: its minimum size is
// `outer` less the frame around it (FrameMargins), taken again whenever the
// window manager frames it anew, and the places PlaceFrame gives it count
// that frame.
void KeepOuterMinimum(QWidget* window, QSize outer);

// A window about to open (a dialog, the About box) is kept on top itself
// while a kept-on-top window of the program shows (the data collector), so
// that it opens above every window of the program and not under that one.
void OpenAboveTheProgram(QWidget* window);

// The engine's window: its client area's design size, and its place,
// centred on the screen `screen` and kept on its available area `area`.
inline constexpr int kEngineClientWidth = 426;
inline constexpr int kEngineClientHeight = 320;
QRect EngineWindowFrame(const QRect& screen, const QRect& area, QSize frameSize);
// The room that the engine's window takes as another program sees it: its
// design size with a menu bar and the frame `frame` (one window manager
// frames both programs alike), at EngineWindowFrame.
QRect EngineRoom(const QRect& screen, const QRect& area, const QMargins& frame);

// `box` (a dialog's frame) moved clear of `room` within `area`: unchanged
// when they do not meet, else into the widest strip of `area` beside `room`
// (left, right, above or below), as near its place as the strip allows.
QRect ClearOf(const QRect& box, const QRect& room, const QRect& area);

}  // namespace vq
