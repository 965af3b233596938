#include "screen_room.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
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

// `frame` for `window` with the frame margins `m`: no smaller than the
// window can be, and on the available area of the screen it is on.
QRect Reachable(const QWidget* window, QRect frame, const QMargins& m) {
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(m);
  frame.setSize(frame.size().expandedTo(least));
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
    if (own != assumed_) window_->setGeometry(Reachable(window_, Target(), own).marginsRemoved(own));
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

QRect AvailableArea(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void PlaceFrame(QWidget* window, const QRect& frame) {
  if (!window) return;
  const QMargins assumed = FrameMargins(window);
  window->setGeometry(Reachable(window, frame, assumed).marginsRemoved(assumed));
  if (OwnFrame(window).isNull()) new FrameWatcher(window, frame, assumed);
}

QRect EngineWindowFrame(const QRect& area, QSize frameSize) {
  const QRect corner(area.x() + area.width() - frameSize.width(), area.y(), frameSize.width(), frameSize.height());
  return FitFrameIn(corner, area);
}

QRect EngineRoom(const QRect& area, const QMargins& frame) {
  // A menu bar is a line of text and its margins; a few pixels more leave
  // room for a style that draws it higher.
  const int menuBar = QFontMetrics(QApplication::font()).height() + 12;
  const QSize window(kEngineClientWidth, kEngineClientHeight + menuBar);
  return EngineWindowFrame(area, window.grownBy(frame));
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
