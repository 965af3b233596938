// Windows and dialogs on the screen, frame included: a frame fitted into the
// available area, the engine's corner and the room its messages keep clear
// of, a window placed by its outer frame, and the real dialogs of the
// dialog service above a kept-on-top window and clear of a room.
#include "screen_room.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "dialog_service.h"

namespace {

struct FitCase {
  const char* what;
  QRect frame, area, fitted;
};

TEST(ScreenRoom, FramesFitTheAvailableArea) {
  const QRect screen(0, 0, 800, 600);
  const FitCase cases[] = {
      {"inside stays", {10, 20, 300, 200}, screen, {10, 20, 300, 200}},
      {"below the foot moves up", {0, 320, 800, 300}, screen, {0, 300, 800, 300}},
      {"past the right edge moves left", {700, 0, 200, 100}, screen, {600, 0, 200, 100}},
      {"above the top moves down", {10, -30, 100, 100}, screen, {10, 0, 100, 100}},
      {"larger is cut", {-5, -5, 820, 640}, screen, {0, 0, 800, 600}},
      {"an area with a panel", {0, 0, 800, 600}, {0, 24, 800, 576}, {0, 24, 800, 576}},
      {"a second screen", {1900, 900, 864, 475}, {800, 0, 1920, 1080}, {1856, 605, 864, 475}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vq::FitFrameIn(c.frame, c.area), c.fitted);
  }
}

struct ClearCase {
  const char* what;
  QRect box, room, area, expected;
};

TEST(ScreenRoom, TheEngineOpensCentredAndMessagesKeepClearOfIt) {
  const QRect small(0, 0, 800, 600), large(0, 0, 1920, 1080);
  EXPECT_EQ(vq::EngineWindowFrame(small, small, {430, 370}), QRect(185, 115, 430, 370));
  EXPECT_EQ(vq::EngineWindowFrame(large, large, {430, 370}), QRect(745, 355, 430, 370));
  // Centred on the screen, then kept on its available area (a panel at the
  // top of a low screen), cut where it is larger.
  EXPECT_EQ(vq::EngineWindowFrame({0, 0, 800, 400}, {0, 40, 800, 360}, {430, 370}), QRect(185, 40, 430, 360));
  EXPECT_EQ(vq::EngineWindowFrame({0, 0, 640, 480}, {0, 24, 640, 300}, {700, 370}), QRect(0, 24, 640, 300));
  // The room as the workbench reckons it: the design size, a menu bar and
  // the frame, in the same place.
  const QRect room = vq::EngineRoom(small, small, {2, 24, 2, 2});
  EXPECT_EQ(room.center(), small.center());
  EXPECT_EQ(room.width(), vq::kEngineClientWidth + 4);
  EXPECT_GT(room.height(), vq::kEngineClientHeight + 26);

  const QRect middle(185, 115, 430, 370), largeMiddle(745, 355, 430, 370);
  const ClearCase cases[] = {
      {"apart: unchanged", {20, 500, 200, 90}, middle, small, {20, 500, 200, 90}},
      {"centred at 800 x 600: above", {300, 250, 200, 100}, middle, small, {300, 15, 200, 100}},
      {"wide: above", {150, 250, 500, 100}, middle, small, {150, 15, 500, 100}},
      {"high: to the left", {300, 200, 150, 300}, middle, small, {35, 200, 150, 300}},
      {"centred at 1920 x 1080: to the left", {860, 490, 200, 100}, largeMiddle, large, {545, 490, 200, 100}},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect cleared = vq::ClearOf(c.box, c.room, c.area);
    EXPECT_EQ(cleared, c.expected);
    EXPECT_FALSE(cleared.intersects(c.room));
    EXPECT_TRUE(c.area.contains(cleared));
  }
}

// A window placed by its outer frame has that frame once shown, frame
// margins included (the offscreen platform draws a frame too), and the same
// geometry each time it is placed so.
TEST(ScreenRoom, AWindowPlacedByItsFrameHasThatFrame) {
  const QRect frame(40, 30, 500, 400);
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    QWidget window;
    vq::PlaceFrame(&window, frame);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() == frame; }, 2000))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
  }
}

// Answers the next modal dialog: `look` reads it, then it is closed.
void AnswerNextDialog(std::function<void(QWidget*)> look) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, look] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    look(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  timer->start();
}

struct AboveCase {
  const char* what;
  bool keptOnTopShows;
  bool aboveAll;
  bool keptOnTop;
};

TEST(ScreenRoom, DialogsOpenAboveEveryWindowOfTheProgram) {
  const AboveCase cases[] = {
      {"no kept-on-top window", false, false, false},
      {"a kept-on-top window shows", true, false, true},
      {"the program asked for it", false, true, true},
  };
  vq::QtDialogService real;
  for (const AboveCase& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget main;
    main.resize(400, 300);
    main.show();
    std::unique_ptr<QWidget> collector;
    if (c.keptOnTopShows) {
      collector = std::make_unique<QWidget>(&main, Qt::Window | Qt::WindowStaysOnTopHint);
      collector->resize(300, 100);
      collector->show();
    }
    vq::KeepDialogsAboveAllWindows(c.aboveAll);
    struct Kind {
      const char* what;
      std::function<void()> open;
    };
    const Kind kinds[] = {
        {"message", [&] { real.message(&main, "A message"); }},
        {"input box", [&] { real.inputBox(&main, "A value", "Input", "1"); }},
        {"file dialog", [&] {
           vq::FileDialogRequest r;
           r.title = "Write a file";
           r.save = true;
           real.fileDialog(&main, r);
         }},
    };
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.what);
      bool onTop = !c.keptOnTop;
      AnswerNextDialog([&](QWidget* dialog) { onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint); });
      k.open();
      EXPECT_EQ(onTop, c.keptOnTop);
    }
    vq::KeepDialogsAboveAllWindows(false);
  }
}

TEST(ScreenRoom, DialogsKeepClearOfARoom) {
  vq::QtDialogService real;
  QWidget main;
  const QRect area = vq::AvailableArea(&main);
  main.setGeometry(area.adjusted(10, 30, -10, -10));
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  // A window in the middle, over half the screen.
  const QSize middle(area.width() / 2 + 50, area.height() / 2 + 50);
  const QRect room = vq::EngineWindowFrame(area, area, middle);
  for (bool keepClear : {false, true}) {
    SCOPED_TRACE(keepClear);
    std::unique_ptr<vq::DialogsKeepClearOf> clear;
    if (keepClear) clear = std::make_unique<vq::DialogsKeepClearOf>(room);
    QRect shown;
    AnswerNextDialog([&](QWidget* dialog) { shown = dialog->frameGeometry(); });
    real.message(&main, "bin/dazeve is running", "Velquin");
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(area.contains(shown));
    // Centred on the window where nothing is kept clear (the room then
    // reaches under it), clear of the room where it is.
    EXPECT_EQ(shown.intersects(room), !keepClear)
        << "box " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " area "
        << area.width() << "x" << area.height();
  }
}

}  // namespace
