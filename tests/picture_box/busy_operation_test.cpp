// Long operations that yield to the event loop: one run of an operation of a
// window at a time, the busy pointer for its scope, and a window closed or
// deleted while the operation yields.
#include "busy_operation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

using vq::BusyOperation;

bool BusyPointerShown() {
  const QCursor* c = QApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

// Runs the events until `done` holds (the timers here fire at once).
template <typename F>
bool RunUntil(F done) {
  for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(5);
  return done();
}

TEST(BusyOperation, ASecondStartOfTheSameOperationIsRefused) {
  QWidget window;
  window.show();
  int secondEntered = -1, otherEntered = -1, otherWindowEntered = -1;
  QWidget otherWindow;
  {
    BusyOperation load(&window, "load");
    ASSERT_TRUE(load.entered());
    EXPECT_TRUE(BusyPointerShown());
    EXPECT_TRUE(BusyOperation::IsRunning(&window, "load"));
    // A click handled during the yield starts the operations again.
    QTimer::singleShot(0, &window, [&] {
      BusyOperation again(&window, "load");
      secondEntered = again.entered();
      BusyOperation redraw(&window, "redraw");
      otherEntered = redraw.entered();
      BusyOperation elsewhere(&otherWindow, "load");
      otherWindowEntered = elsewhere.entered();
    });
    EXPECT_TRUE(RunUntil([&] { return secondEntered >= 0; }));
    EXPECT_TRUE(load.yield());
    EXPECT_EQ(secondEntered, 0);
    EXPECT_EQ(otherEntered, 1);
    EXPECT_EQ(otherWindowEntered, 1);
    EXPECT_TRUE(BusyPointerShown());  // the inner scopes ended, this one runs on
    EXPECT_FALSE(BusyOperation::IsRunning(&window, "redraw"));
  }
  EXPECT_FALSE(BusyOperation::IsRunning(&window, "load"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  BusyOperation again(&window, "load");
  EXPECT_TRUE(again.entered());
}

TEST(BusyOperation, AWindowDeletedDuringTheYieldIsReported) {
  auto* window = new QWidget;
  window->show();
  {
    BusyOperation load(window, "load");
    ASSERT_TRUE(load.entered());
    QTimer::singleShot(0, [window] { delete window; });
    bool alive = true;
    for (int i = 0; i < 200 && alive; ++i) {
      alive = load.yield();
      if (alive) QTest::qWait(5);
    }
    EXPECT_FALSE(alive);
    EXPECT_FALSE(load.windowAlive());
  }  // ends without touching the deleted window
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyOperation, AWindowClosedDuringTheYieldIsReported) {
  QWidget window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  BusyOperation load(&window, "load");
  ASSERT_TRUE(load.entered());
  EXPECT_TRUE(load.yield());
  QTimer::singleShot(0, &window, [&] { window.close(); });
  EXPECT_TRUE(RunUntil([&] { return !window.isVisible(); }));
  EXPECT_FALSE(load.yield());
  EXPECT_FALSE(vq::YieldToEvents(nullptr));
}

// A window in a frame of the main window's client area, as the work windows
// are: minimising or covering it, or hiding the frame with its parent, does
// not close it; closing its frame does.
TEST(BusyOperation, OnlyAClosedFrameEndsTheWorkOfItsWindow) {
  enum class Action { Minimise, Cover, HideParent, CloseFrame };
  struct Case {
    const char* name;
    Action action;
    bool openAfter;
  };
  const Case cases[] = {
      {"minimised", Action::Minimise, true},
      {"covered by another window", Action::Cover, true},
      {"hidden with its parent", Action::HideParent, true},
      {"frame closed", Action::CloseFrame, false},
  };
  for (const Case& c : cases) {
    for (const bool guarded : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (guarded ? ", guarded operation" : ", single yield"));
      QWidget top;
      top.resize(600, 400);
      auto* area = new QMdiArea(&top);
      area->resize(600, 400);
      auto* window = new QWidget;
      QMdiSubWindow* frame = area->addSubWindow(window);
      frame->setAttribute(Qt::WA_DeleteOnClose, false);
      auto* other = area->addSubWindow(new QWidget);
      top.show();
      frame->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
      QTimer::singleShot(0, &top, [&] {
        switch (c.action) {
          case Action::Minimise: frame->showMinimized(); break;
          case Action::Cover: other->show(); area->setActiveSubWindow(other); other->showMaximized(); break;
          case Action::HideParent: top.hide(); break;
          case Action::CloseFrame: frame->close(); break;
        }
      });
      if (guarded) {
        BusyOperation load(window, "load");
        ASSERT_TRUE(load.entered());
        EXPECT_EQ(load.yield(), c.openAfter);
        QTest::qWait(20);
        EXPECT_EQ(load.yield(), c.openAfter);
      } else {
        EXPECT_EQ(vq::YieldToEvents(window), c.openAfter);
      }
    }
  }
}

TEST(BusyOperation, WorkUnderWayWhileAnyOperationOfTheWindowRuns) {
  QWidget window, otherWindow;
  EXPECT_FALSE(BusyOperation::WorkUnderWay(&window));
  {
    BusyOperation grid(&window, "grid");
    EXPECT_TRUE(BusyOperation::WorkUnderWay(&window));
    EXPECT_FALSE(BusyOperation::WorkUnderWay(&otherWindow));
    {
      BusyOperation preview(&window, "preview");
      EXPECT_TRUE(BusyOperation::WorkUnderWay(&window));
    }
    EXPECT_TRUE(BusyOperation::WorkUnderWay(&window));
  }
  EXPECT_FALSE(BusyOperation::WorkUnderWay(&window));
}

TEST(BusyOperation, AWindowNeverShownCountsAsOpenUntilDeleted) {
  auto* work = new QWidget;  // a work surface, never shown
  EXPECT_TRUE(vq::YieldToEvents(work));
  QPointer<QWidget> guard(work);
  delete work;
  EXPECT_TRUE(guard.isNull());
}

TEST(BusyOperation, ATimerOfADeletedWindowNeverRuns) {
  bool ranForGone = false, ranForLive = false;
  QWidget live;
  auto* gone = new QWidget;
  vq::SingleShot(gone, 0, [&] { ranForGone = true; });
  vq::SingleShot(&live, 0, [&] { ranForLive = true; });
  delete gone;
  EXPECT_TRUE(RunUntil([&] { return ranForLive; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(ranForGone);
}

}  // namespace
