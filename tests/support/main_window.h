// The workbench's main window started in a test as the program starts it:
// its Load run in the current folder (the start folder, whose configuration
// file it reads), then shown, and waited for until it is exposed.
#pragma once

#include <QRect>
#include <QScreen>
#include <QSize>
#include <QTest>

#include "core/main_form.h"

namespace vq::test {

// How the main window is shown; the defaults are the program's.
struct MainWindowPlace {
  QSize size{};               // when valid, the window's size instead of its first one
  QScreen* screen = nullptr;  // when set, the screen it opens on, centred
  bool maximised = false;     // shown maximised
};

// Starts `main`, a window just made: its Load, then shown as `place` says.
// True when it loaded and was exposed; a window whose Load refused to start
// is not shown.
inline bool StartMainWindow(vq::wb::MDIForm1& main, const MainWindowPlace& place = {}) {
  if (!main.Load()) return false;
  if (place.size.isValid()) main.resize(place.size);
  if (place.screen) {
    main.setScreen(place.screen);
    const QRect g = place.screen->geometry();
    main.move(g.x() + (g.width() - main.width()) / 2, g.y() + (g.height() - main.height()) / 2);
  }
  if (place.maximised) {
    main.showMaximized();
  } else {
    main.show();
  }
  return QTest::qWaitForWindowExposed(&main);
}

}  // namespace vq::test
