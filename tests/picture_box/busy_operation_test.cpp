// Long operations that yield to the event loop: one run of an operation of a
// window at a time, the busy pointer for its scope, and a window closed or
// deleted while the operation yields.
#include "busy_operation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QWidget>
#include <ostream>

// Readable failures of the handler logs.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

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

// The user's close during the work (here the window system's close of a
// window of its own) is held: the work goes on with its window open, and the
// window closes once the work has ended. The program's own close() passes,
// and the work's yield reports it, as a single yield does.
TEST(BusyOperation, AUserCloseDuringTheWorkWaitsForItsEnd) {
  QWidget window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  {
    BusyOperation load(&window, "load");
    ASSERT_TRUE(load.entered());
    bool asked = false;
    QTimer::singleShot(0, &window, [&] {
      asked = true;
      QCloseEvent close;  // as the window system sends it, to the native window
      QApplication::sendEvent(window.windowHandle(), &close);
    });
    EXPECT_TRUE(RunUntil([&] { return asked; }));
    EXPECT_TRUE(load.yield());
    EXPECT_TRUE(window.isVisible());
  }
  EXPECT_TRUE(RunUntil([&] { return !window.isVisible(); }));

  for (const bool guarded : {true, false}) {
    SCOPED_TRACE(guarded ? "guarded work" : "single yield");
    window.show();
    QTimer::singleShot(0, &window, [&] { window.close(); });
    bool open = true;
    if (guarded) {
      BusyOperation load(&window, "load");
      for (int i = 0; i < 200 && open; ++i) open = load.yield();
    } else {
      for (int i = 0; i < 200 && open; ++i) open = vq::YieldToEvents(&window);
    }
    EXPECT_FALSE(open);
  }
  EXPECT_FALSE(vq::YieldToEvents(nullptr));
}

// A window in a frame of the main window's client area, as the work windows
// are: minimising or covering it, or hiding the frame with its parent, does
// not close it. Closing its frame during a single yield closes it; during a
// guarded work the close waits for the work's end.
TEST(BusyOperation, OnlyAClosedFrameClosesItsWindow) {
  enum class Action { Minimise, Cover, HideParent, CloseFrame };
  struct Case {
    const char* name;
    Action action;
    bool openAfterYield;  // outside a guarded work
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
        {
          BusyOperation load(window, "load");
          ASSERT_TRUE(load.entered());
          EXPECT_TRUE(load.yield());
          QTest::qWait(20);
          EXPECT_TRUE(load.yield());
        }
        if (c.action == Action::CloseFrame) {
          EXPECT_TRUE(RunUntil([&] { return !frame->isVisible(); }));
        }
      } else {
        EXPECT_EQ(vq::YieldToEvents(window), c.openAfterYield);
      }
    }
  }
}

// The gate: a window in a frame of a client area, with a button, a box, a
// drawing surface stand-in, a stop button allowed during work, and a second
// window that acts on the first (gated with it). Every action arrives
// through real events inside the yield of a guarded work.
class GateWindow : public QWidget {
 public:
  GateWindow() {
    button = new QPushButton("Go", this);
    box = new QLineEdit(this);
    stop = new QPushButton("Stop", this);
    surface = new Surface(this);
    button->setGeometry(0, 0, 60, 24);
    box->setGeometry(0, 30, 100, 24);
    stop->setGeometry(0, 60, 60, 24);
    surface->setGeometry(120, 0, 100, 100);
    connect(button, &QPushButton::clicked, this, [this] { actions << "button"; });
    connect(box, &QLineEdit::returnPressed, this, [this] { actions << "enter"; });
    connect(stop, &QPushButton::clicked, this, [this] { actions << "stop"; });
    BusyOperation::AllowDuringWork(stop);
  }
  struct Surface : QWidget {
    explicit Surface(QWidget* parent) : QWidget(parent) {}
    QStringList* log = nullptr;
    void mousePressEvent(QMouseEvent*) override { log->append("press"); }
    void mouseReleaseEvent(QMouseEvent*) override { log->append("release"); }
    void mouseMoveEvent(QMouseEvent*) override { log->append("move"); }
    void wheelEvent(QWheelEvent*) override { log->append("wheel"); }
    void contextMenuEvent(QContextMenuEvent*) override { log->append("menu"); }
  };
  QPushButton* button;
  QLineEdit* box;
  QPushButton* stop;
  Surface* surface;
  QStringList actions;
};

// A GateWindow in a frame of an MDI area (a work window of the workbench in
// the main window), the frame kept on close; shown by Show().
struct FramedGateWindow {
  FramedGateWindow() {
    top.resize(600, 400);
    area = new QMdiArea(&top);
    area->resize(600, 400);
    window = new GateWindow;
    window->surface->log = &window->actions;
    frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->resize(300, 200);
  }
  // Shows the scene; false when it did not reach the screen.
  bool Show() {
    top.show();
    return QTest::qWaitForWindowExposed(&top);
  }
  QWidget top;
  QMdiArea* area;
  GateWindow* window;
  QMdiSubWindow* frame;
};

TEST(WorkGate, InputToAWorkingWindowIsRefusedExceptWhatItAllows) {
  enum class Act { Button, Enter, Keys, Surface, Wheel, Menu, Stop, Helper, CloseFrame, Minimise, Dialog };
  struct Case {
    const char* name;
    Act act;
    QStringList duringWork;  // what the handlers saw while the work ran
    QStringList afterWork;   // and once it ended
    bool frameOpenAfter;
  };
  const Case cases[] = {
      {"button click", Act::Button, {}, {}, true},
      {"Enter in a box", Act::Enter, {}, {}, true},
      {"typing in a box", Act::Keys, {}, {}, true},
      {"press and release on the surface", Act::Surface, {}, {}, true},
      {"wheel", Act::Wheel, {}, {}, true},
      {"context menu", Act::Menu, {}, {}, true},
      {"the allowed stop button", Act::Stop, {"stop"}, {"stop"}, true},
      {"a window gated with it", Act::Helper, {}, {}, true},
      {"the frame's close box", Act::CloseFrame, {}, {}, false},
      {"minimising the frame", Act::Minimise, {}, {}, true},
      {"a dialog opened during the work", Act::Dialog, {"dialog"}, {"dialog"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramedGateWindow scene;
    QWidget& top = scene.top;
    GateWindow* window = scene.window;
    QMdiSubWindow* frame = scene.frame;
    auto* helper = new QPushButton("Apply");
    scene.area->addSubWindow(helper)->move(310, 0);
    QObject::connect(helper, &QPushButton::clicked, window, [window] { window->actions << "helper"; });
    BusyOperation::GateWith(helper, [window] { return BusyOperation::WorkUnderWay(window); });
    ASSERT_TRUE(scene.Show());
    window->box->setFocus();

    bool fired = false;
    QTimer::singleShot(0, &top, [&] {
      switch (c.act) {
        case Act::Button: QTest::mouseClick(window->button, Qt::LeftButton); break;
        case Act::Enter: QTest::keyClick(window->box, Qt::Key_Return); break;
        case Act::Keys: QTest::keyClicks(window->box, "14"); break;
        case Act::Surface:
          QTest::mousePress(window->surface, Qt::LeftButton, {}, {10, 10});
          QTest::mouseMove(window->surface, {20, 20});
          QTest::mouseRelease(window->surface, Qt::LeftButton, {}, {20, 20});
          break;
        case Act::Wheel: {
          QWheelEvent wheel({10, 10}, window->surface->mapToGlobal(QPointF(10, 10)), {}, {0, 120}, Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
          QApplication::sendEvent(window->surface, &wheel);
          break;
        }
        case Act::Menu: {
          QContextMenuEvent menu(QContextMenuEvent::Mouse, {10, 10}, window->surface->mapToGlobal(QPoint(10, 10)));
          QApplication::sendEvent(window->surface, &menu);
          break;
        }
        case Act::Stop: QTest::mouseClick(window->stop, Qt::LeftButton); break;
        case Act::Helper: QTest::mouseClick(helper, Qt::LeftButton); break;
        case Act::CloseFrame: frame->close(); break;
        case Act::Minimise: frame->showMinimized(); break;
        case Act::Dialog: {
          QDialog dialog(window);
          auto* ok = new QPushButton("OK", &dialog);
          QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
            window->actions << "dialog";
            dialog.accept();
          });
          QTimer::singleShot(0, &dialog, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
          dialog.exec();
          break;
        }
      }
      fired = true;
    });
    {
      BusyOperation work(window, "work");
      ASSERT_TRUE(work.entered());
      for (int i = 0; i < 200 && !fired; ++i) ASSERT_TRUE(work.yield());
      ASSERT_TRUE(fired);
      EXPECT_TRUE(work.yield());
      EXPECT_EQ(window->actions, c.duringWork);
      EXPECT_TRUE(window->box->text().isEmpty());
      EXPECT_TRUE(frame->isVisible() || frame->isMinimized());
    }
    QTest::qWait(120);  // what the gate held is delivered now
    EXPECT_EQ(window->actions, c.afterWork);
    EXPECT_EQ(frame->isVisible(), c.frameOpenAfter);
    // Once the work has ended the same input reaches the window again.
    if (c.frameOpenAfter && c.act == Act::Button) {
      QTest::mouseClick(window->button, Qt::LeftButton);
      EXPECT_EQ(window->actions, QStringList{"button"});
    }
  }
}

// A work that takes the user's input at its own yield (a play between two
// files): there the window takes clicks and its close box as if no work ran;
// in the yield of a work under it, or of a work started in that yield, the
// gate refuses input and holds the close box, which then goes through at the
// next yield that takes input.
TEST(WorkGate, AWorkThatTakesInputAtItsYieldTakesItThereOnly) {
  enum class At { NestedYield, OwnYield, WorkStartedInOwnYield };
  enum class Act { Button, CloseFrame };
  struct Case {
    const char* name;
    At at;
    Act act;
    QStringList actions;  // what the handlers saw by the end of the own yield
    bool open;            // the window open after the own yield
  };
  const Case cases[] = {
      {"click in a nested work's yield", At::NestedYield, Act::Button, {}, true},
      {"click in the own yield", At::OwnYield, Act::Button, {"button"}, true},
      {"click in a work started in the own yield", At::WorkStartedInOwnYield, Act::Button, {}, true},
      {"close box in a nested work's yield", At::NestedYield, Act::CloseFrame, {}, false},
      {"close box in the own yield", At::OwnYield, Act::CloseFrame, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramedGateWindow scene;
    QWidget& top = scene.top;
    GateWindow* window = scene.window;
    QMdiSubWindow* frame = scene.frame;
    ASSERT_TRUE(scene.Show());

    const auto act = [&] {
      if (c.act == Act::Button) QTest::mouseClick(window->button, Qt::LeftButton);
      else frame->close();
    };
    BusyOperation play(window, "play");
    ASSERT_TRUE(play.entered());
    play.takesInput();
    {
      BusyOperation load(window, "load");
      if (c.at == At::NestedYield) QTimer::singleShot(0, &top, act);
      ASSERT_TRUE(load.yield());
      EXPECT_TRUE(BusyOperation::InputRefused(window));
      EXPECT_TRUE(window->actions.isEmpty());
      EXPECT_TRUE(frame->isVisible()) << "the close box is held in a nested work's yield";
    }
    QTimer::singleShot(0, &top, [&] {
      EXPECT_FALSE(BusyOperation::InputRefused(window));
      if (c.at == At::OwnYield) act();
      if (c.at != At::WorkStartedInOwnYield) return;
      BusyOperation inner(window, "inner");
      EXPECT_TRUE(BusyOperation::InputRefused(window));
      QTimer::singleShot(0, &top, act);
      inner.yield();
    });
    EXPECT_EQ(play.yieldTakingInput(), c.open);
    EXPECT_EQ(window->actions, c.actions);
    EXPECT_EQ(frame->isVisible(), c.open);
    EXPECT_TRUE(BusyOperation::InputRefused(window)) << "refused again after the own yield";
  }
}

// A press that reached the window before its work began keeps its release:
// the release arriving during the work is delivered when the work ends, and
// a release whose press was refused is refused with it.
// A press refused during the work whose release comes after its end: the
// release goes with its press, so no click is made of it, and the next
// press made before a work keeps its release.
TEST(WorkGate, TheReleaseOfARefusedPressIsRefusedAfterTheWorkToo) {
  GateWindow window;
  window.surface->log = &window.actions;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  {
    BusyOperation work(&window, "work");
    QTest::mousePress(window.surface, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(work.yield());
  }
  QTest::mouseRelease(window.surface, Qt::LeftButton, {}, {10, 10});
  QTest::qWait(20);
  EXPECT_TRUE(window.actions.isEmpty());
  // The window system saw that release: the next click goes where it is made.
  QTest::mouseClick(window.button, Qt::LeftButton);
  EXPECT_EQ(window.actions, QStringList{"button"});
  window.actions.clear();

  QTest::mousePress(window.surface, Qt::LeftButton, {}, {10, 10});
  {
    BusyOperation work(&window, "work");
    QTest::mouseRelease(window.surface, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(work.yield());
  }
  EXPECT_TRUE(RunUntil([&] { return window.actions.size() == 2; }));
  EXPECT_EQ(window.actions, (QStringList{"press", "release"}));
}

TEST(WorkGate, APressBeforeTheWorkGetsItsReleaseAfterIt) {
  GateWindow window;
  window.surface->log = &window.actions;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mousePress(window.surface, Qt::LeftButton, {}, {10, 10});
  {
    BusyOperation work(&window, "work");
    QTest::mouseRelease(window.surface, Qt::LeftButton, {}, {10, 10});
    QTest::mousePress(window.surface, Qt::RightButton, {}, {10, 10});
    QTest::mouseRelease(window.surface, Qt::RightButton, {}, {10, 10});
    EXPECT_TRUE(work.yield());
    EXPECT_EQ(window.actions, QStringList{"press"});
  }
  EXPECT_TRUE(RunUntil([&] { return window.actions.size() == 2; }));
  QTest::qWait(20);
  EXPECT_EQ(window.actions, (QStringList{"press", "release"}));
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

// A window unloaded by another while something of it is on the stack (a
// guarded work of the window, of a widget inside it, or a single yield of
// it) is gone for that work at once, and its yields, later ones too, say so;
// it is deleted only once the work has returned, from the event loop. A
// window with nothing on the stack is deleted at once.
TEST(BusyOperation, AnUnloadedWindowGoesOnceItsWorkHasReturned) {
  enum class OnStack { Nothing, WindowWork, ChildWork, SingleYield };
  for (const OnStack onStack : {OnStack::Nothing, OnStack::WindowWork, OnStack::ChildWork, OnStack::SingleYield}) {
    SCOPED_TRACE(static_cast<int>(onStack));
    auto* frame = new QWidget;  // what the registry deletes: the window's holder
    auto* window = new QWidget(frame);
    auto* button = new QPushButton(window);
    frame->show();
    QPointer<QWidget> frameGuard(frame), windowGuard(window), buttonGuard(button);
    if (onStack == OnStack::Nothing) {
      BusyOperation::DeleteWhenFree(frame);
      EXPECT_TRUE(frameGuard.isNull());
      EXPECT_TRUE(windowGuard.isNull());
      continue;
    }
    bool unloaded = false, heldAfterUnload = false, laterYieldOpen = true;
    QTimer::singleShot(0, [&] {
      BusyOperation::DeleteWhenFree(frame);
      unloaded = true;
      heldAfterUnload = !windowGuard.isNull() && !buttonGuard.isNull();
    });
    bool open = true;
    if (onStack == OnStack::SingleYield) {
      for (int i = 0; i < 200 && !unloaded; ++i) open = vq::YieldToEvents(window) && open;
    } else {
      QObject* worker = onStack == OnStack::WindowWork ? static_cast<QObject*>(window) : button;
      BusyOperation work(worker, "work");
      for (int i = 0; i < 200 && !unloaded; ++i) open = work.yield() && open;
      EXPECT_TRUE(BusyOperation::Unloaded(worker));
      if (windowGuard) laterYieldOpen = work.yield() || vq::YieldToEvents(window);
      EXPECT_FALSE(windowGuard.isNull()) << "deleted under its work";
    }
    ASSERT_TRUE(unloaded);
    EXPECT_TRUE(heldAfterUnload);
    EXPECT_FALSE(open) << "the yield took the unloaded window for open";
    if (onStack != OnStack::SingleYield) {
      EXPECT_FALSE(laterYieldOpen);
    }
    EXPECT_TRUE(RunUntil([&] { return frameGuard.isNull(); }));
    EXPECT_TRUE(windowGuard.isNull());
  }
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
