#include "screen_room.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <array>

namespace vq {

namespace {

// The frame the window manager drew around `w`, none while it has drawn none.
// Not asked before the window is mapped: the toolkit would keep the answer
// of a window not yet framed.
QMargins OwnFrame(const QWidget* w) {
  if (!w || !w->isWindow() || !w->isVisible() || !w->testAttribute(Qt::WA_Mapped)) return {};
  const QRect inner = w->geometry(), outer = w->frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The property that holds the outer minimum of a window kept no smaller
// than it (KeepOuterMinimum).
const char* const kOuterMinimum = "vqOuterMinimum";

// The minimum size of `window`, when it keeps an outer minimum, for the
// frame margins `m`.
void ApplyOuterMinimum(QWidget* window, const QMargins& m) {
  const QVariant outer = window->property(kOuterMinimum);
  if (!outer.isValid()) return;
  const QSize least = outer.toSize().shrunkBy(m).expandedTo(QSize(0, 0));
  if (window->minimumSize() != least) window->setMinimumSize(least);
}

// Takes the outer minimum of its window again whenever the window may have
// been framed anew.
class OuterMinimum : public QObject {
 public:
  explicit OuterMinimum(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    Apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
      case QEvent::WindowActivate: Apply(); return false;
      default: return false;
    }
  }

 private:
  void Apply() {
    // A minimum that resizes the window sends its events here again.
    if (busy_) return;
    busy_ = true;
    ApplyOuterMinimum(window_, FrameMargins(window_));
    busy_ = false;
  }

  QWidget* window_;
  bool busy_ = false;
};

// `frame` for `window` with the frame margins `m`: no smaller than the
// window can be, and on the available area of the screen it is on.
QRect Reachable(const QWidget* window, QRect frame, const QMargins& m) {
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(m);
  // A frame too small for the window grows about its middle: a window
  // placed in the middle of the screen with a frame assumed thinner than
  // the one it gets stays in the middle.
  const QSize size = frame.size().expandedTo(least);
  frame = QRect(frame.x() - (size.width() - frame.width()) / 2, frame.y() - (size.height() - frame.height()) / 2,
                size.width(), size.height());
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  return FitFrameIn(frame, screen ? screen->availableGeometry() : AvailableArea(window));
}

// How long after it is placed a window still takes its place again
// when the window manager's frame turns out other than assumed; a frame
// that comes later than that is not waited for.
constexpr int kFrameWaitMs = 3000;

// How often a window placed before its frame was known looks again; the
// frame comes with no event of the window's own on every platform.
constexpr int kFrameLookMs = 40;

// Takes the place of its window again once the window manager's frame is
// known, then goes.
class FrameWatcher : public QObject {
 public:
  FrameWatcher(QWidget* window, const QRect& frame, const QMargins& assumed)
      : QObject(window), window_(window), frame_(frame), assumed_(assumed), size_(window->size()) {
    window->installEventFilter(this);
    auto* look = new QTimer(this);
    connect(look, &QTimer::timeout, this, [this] { Look(); });
    look->start(kFrameLookMs);
    QTimer::singleShot(kFrameWaitMs, this, [this] { Done(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate: Look(); return false;
      default: return false;
    }
  }

 private:
  void Look() {
    if (done_) return;
    const QMargins own = OwnFrame(window_);
    if (own.isNull()) return;
    // Done before the geometry changes: the change sends events here.
    Done();
    // A window that the program has sized anew since is left as it is.
    if (window_->size() != size_) return;
    if (own == assumed_) return;
    ApplyOuterMinimum(window_, own);
    window_->setGeometry(Reachable(window_, Target(), own).marginsRemoved(own));
  }

  void Done() {
    if (done_) return;
    done_ = true;
    window_->removeEventFilter(this);
    deleteLater();
  }

  // The frame placed; on another screen than the one it was placed on (the
  // program moved it there since), its size at the place it has now.
  QRect Target() const {
    if (window_->screen() == QGuiApplication::screenAt(frame_.center())) return frame_;
    return FitFrameIn(QRect(window_->frameGeometry().topLeft(), frame_.size()), AvailableArea(window_));
  }

  QWidget* window_;
  QRect frame_;
  QMargins assumed_;
  QSize size_;  // the size placed
  bool done_ = false;
};

}  // namespace

void OpenAboveTheProgram(QWidget* window) {
  if (!window) return;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w != window && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
      window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
      return;
    }
  }
}

QMargins FrameMargins(const QWidget* window) {
  const QMargins own = OwnFrame(window);
  if (!own.isNull()) return own;
  const bool framed = window && !(window->windowFlags() & Qt::FramelessWindowHint);
  if (!framed) return {};
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || (other->windowFlags() & Qt::FramelessWindowHint)) continue;
    // A maximised window's frame is not that of a window of its own size.
    if (other->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) continue;
    const Qt::WindowType type = other->windowType();
    if (type != Qt::Window && type != Qt::Dialog) continue;
    const QMargins m = OwnFrame(other);
    if (!m.isNull()) return m;
  }
  return {};
}

QRect FitFrameIn(const QRect& frame, const QRect& area) {
  const int w = std::min(frame.width(), area.width());
  const int h = std::min(frame.height(), area.height());
  const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - w);
  const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - h);
  return {x, y, w, h};
}

namespace {
const QScreen* ScreenOf(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}
}  // namespace

QRect AvailableArea(const QWidget* window) {
  const QScreen* screen = ScreenOf(window);
  return screen ? screen->availableGeometry() : QRect();
}

QRect ScreenArea(const QWidget* window) {
  const QScreen* screen = ScreenOf(window);
  return screen ? screen->geometry() : QRect();
}

void PlaceFrame(QWidget* window, const QRect& frame) {
  if (!window) return;
  const QMargins assumed = FrameMargins(window);
  ApplyOuterMinimum(window, assumed);
  window->setGeometry(Reachable(window, frame, assumed).marginsRemoved(assumed));
  if (OwnFrame(window).isNull()) new FrameWatcher(window, frame, assumed);
}

void KeepOuterMinimum(QWidget* window, QSize outer) {
  if (!window) return;
  const bool watched = window->property(kOuterMinimum).isValid();
  window->setProperty(kOuterMinimum, outer);
  if (watched) ApplyOuterMinimum(window, FrameMargins(window));
  else new OuterMinimum(window);
}

QRect EngineWindowFrame(const QRect& screen, const QRect& area, QSize frameSize) {
  const QRect centred(screen.x() + (screen.width() - frameSize.width()) / 2,
                      screen.y() + (screen.height() - frameSize.height()) / 2, frameSize.width(), frameSize.height());
  return FitFrameIn(centred, area);
}

QRect EngineRoom(const QRect& screen, const QRect& area, const QMargins& frame) {
  // A menu bar is a line of text and its margins; a few pixels more leave
  // room for a style that draws it higher.
  const int menuBar = QFontMetrics(QApplication::font()).height() + 12;
  const QSize window(kEngineClientWidth, kEngineClientHeight + menuBar);
  return EngineWindowFrame(screen, area, window.grownBy(frame));
}

QRect ClearOf(const QRect& box, const QRect& room, const QRect& area) {
  if (!box.intersects(room)) return box;
  const int areaRight = area.x() + area.width(), areaBottom = area.y() + area.height();
  const int roomRight = room.x() + room.width(), roomBottom = room.y() + room.height();
  // The strips of the area beside the room, widest first in the direction
  // the box must fit.
  const std::array<QRect, 4> strips{
      QRect(area.x(), area.y(), room.x() - area.x(), area.height()),        // left
      QRect(roomRight, area.y(), areaRight - roomRight, area.height()),     // right
      QRect(area.x(), area.y(), area.width(), room.y() - area.y()),         // above
      QRect(area.x(), roomBottom, area.width(), areaBottom - roomBottom)};  // below
  const QRect* best = nullptr;
  long long bestRoom = -1;
  for (const QRect& strip : strips) {
    if (strip.width() <= 0 || strip.height() <= 0) continue;
    const bool holds = strip.width() >= box.width() && strip.height() >= box.height();
    const long long room2 = static_cast<long long>(std::min(strip.width(), box.width())) *
                            std::min(strip.height(), box.height());
    // A strip that holds the box wins over any that does not.
    const long long score = room2 + (holds ? (1LL << 40) : 0);
    if (score > bestRoom) {
      bestRoom = score;
      best = &strip;
    }
  }
  if (!best) return box;
  return FitFrameIn(box, *best);
}

}  // namespace vq
