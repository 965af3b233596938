// The data collector as a user meets it in the workbench: the main window
// opened, "Analyse" clicked, a tool chosen on the analysis toolbar. The
// collector, kept on top, opens clear of the main window's buttons and of
// the analysis toolbar, at the main window's first size and maximised; the
// user moves it and it comes back there; a click on "Analyse" reaches the
// button. The status line says what to choose when a drag finds no tool,
// and keeps no hint that no longer holds.
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "commands_fixture.h"
#include "core/main_form.h"

namespace tools_test {
namespace {

class CollectorPlaceTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    Info::ForgetUserPlace();
    StartFolder();
  }
  void TearDown() override {
    CloseWorkWindow(WorkWindow::DataCollector);
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
    Info::ForgetUserPlace();
    CommandsTest::TearDown();
  }

  // The main window at its first size, "Analyse" clicked on `file`: the
  // analysis window in its client area, its first file loaded.
  NewAnalyse* AnalyseFromTheMainWindow(const fs::path& file) {
    main_ = std::make_unique<MDIForm1>();
    EXPECT_TRUE(main_->Load());
    main_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(file.string())}});
    QTest::mouseClick(main_->Command1(2), Qt::LeftButton);
    auto* w = dynamic_cast<NewAnalyse*>(WorkWindowInstance(WorkWindow::Analysis));
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(WaitFor([w] { return w->LoadCount >= 1 && w->RefreshCount >= 1; }));
    }
    return w;
  }

  static QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

  // The collector covers neither the main window's buttons nor the analysis
  // toolbar, and keeps its size.
  void ExpectClear(const NewAnalyse& w) const {
    const Info* info = Collector();
    ASSERT_NE(info, nullptr);
    const QRect frame = info->frameGeometry();
    EXPECT_EQ(frame.size(), QSize(850, 300));
    const QToolBar* buttons = main_->findChild<QToolBar*>(QStringLiteral("ButtonBar"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(frame.intersects(OnScreen(buttons))) << "over the main window's buttons";
    EXPECT_FALSE(frame.intersects(OnScreen(w.Toolbar1))) << "over the analysis toolbar";
    for (int i = 0; i < 3; ++i) {
      QWidget* button = main_->Command1(i);
      EXPECT_EQ(QApplication::widgetAt(OnScreen(button).center()), button) << "button " << i << " hidden";
    }
  }

  // The screen as the user sees it: the main window and the collector over
  // it, each rendered from its widgets at its place.
  void ScreenShot(const std::string& name) const {
    const QRect screen = main_->screen()->geometry();
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter p(&image);
    p.drawPixmap(main_->frameGeometry().topLeft() - screen.topLeft(), main_->grab());
    if (Info* info = Collector()) p.drawPixmap(info->frameGeometry().topLeft() - screen.topLeft(), info->grab());
    p.end();
    image.save(QString::fromStdString((dir_ / (name + ".png")).string()));
  }

  std::unique_ptr<MDIForm1> main_;
};

TEST_F(CollectorPlaceTest, TheCollectorOpensClearOfTheButtonsAndWhereTheUserLeftIt) {
  NewAnalyse* w = AnalyseFromTheMainWindow(Result("plate.res"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(main_->size(), QSize(800, 600));
  ClickToolOf(*w, "point");
  ASSERT_NE(Collector(), nullptr);
  ExpectClear(*w);
  ScreenShot("collector_main_first_size");

  // Moved by the user, it stays there while tools are chosen, and comes
  // back there once closed and opened again.
  Info* info = Collector();
  const QPoint moved = info->frameGeometry().topLeft() + QPoint(-40, 60);
  info->move(moved);
  ClickToolOf(*w, "trait");
  EXPECT_EQ(Collector()->frameGeometry().topLeft(), moved);
  Collector()->close();
  ASSERT_TRUE(WaitFor([] { return !IsInfoLoaded(); }));
  ClickToolOf(*w, "rectangle");
  ASSERT_NE(Collector(), nullptr);
  EXPECT_EQ(Collector()->frameGeometry().topLeft(), moved);
  EXPECT_EQ(Collector()->frameGeometry().size(), QSize(850, 300));

  // Maximised, a new session's collector opens clear again.
  CloseInfo();
  Info::ForgetUserPlace();
  main_->showMaximized();
  ASSERT_TRUE(WaitFor([this, w] { return main_->isMaximized() && w->width() > 700 && w->height() > 600; }));
  QApplication::processEvents();
  ClickToolOf(*w, "point");
  ExpectClear(*w);
  ScreenShot("collector_main_maximised");

  // A click on "Analyse" reaches the button: the file dialog is asked again.
  const QPoint analyse = OnScreen(main_->Command1(2)).center();
  QWidget* under = QApplication::widgetAt(analyse);
  ASSERT_EQ(under, main_->Command1(2));
  const std::size_t asked = dialogs_.fileRequests.size();
  dialogs_.fileAnswers.push_back({false, {}});
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(analyse));
  EXPECT_EQ(dialogs_.fileRequests.size(), asked + 1);
  EXPECT_FALSE(IsInfoLoaded());
}

// A drag on the picture without a tool says what to choose: after the menu
// of "CLF" closed without a choice, one of its two lines. The hints go
// when they no longer hold: a line chosen, the collector closed.
TEST_F(CollectorPlaceTest, TheStatusLineSaysWhatToChooseAndKeepsNoStaleHint) {
  NewAnalyse* w = AnalyseFromTheMainWindow(Result("plate.res"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(State().PickMode, kNoPick);
  QLabel* status = main_->Label1();
  const auto drag = [w] {
    const vq::PictureBox* pic = w->PicAna;
    const QPoint a(qRound(pic->toPixelX(60)), qRound(pic->toPixelY(60)));
    const QPoint b(qRound(pic->toPixelX(120)), qRound(pic->toPixelY(90)));
    QTest::mousePress(w->PicAna, Qt::LeftButton, {}, a);
    QTest::mouseMove(w->PicAna, b);
    QTest::mouseRelease(w->PicAna, Qt::LeftButton, {}, b);
  };
  drag();
  EXPECT_EQ(status->text().trimmed(), kChooseToolHint);

  ClickToolOf(*w, "CLF");
  QMenu* menu = w->findChild<QMenu*>(QStringLiteral("LineMNU"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
  menu->hide();  // closed without a choice
  QApplication::processEvents();
  EXPECT_EQ(State().PickMode, kNoPick);
  drag();
  EXPECT_EQ(status->text().trimmed(), kChooseLineHint);

  // The crack line chosen: the hint goes, the collector's own comes.
  ClickToolOf(*w, "CLF");
  ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
  menu->findChild<QAction*>(QStringLiteral("CrackLineMnu"))->trigger();
  menu->hide();
  QApplication::processEvents();
  EXPECT_EQ(State().PickMode, PickAnalysisLine);
  EXPECT_EQ(status->text().trimmed(), "Close Info windows to stop the picking");
  Collector()->close();
  ASSERT_TRUE(WaitFor([] { return !IsInfoLoaded(); }));
  EXPECT_EQ(status->text().trimmed(), "");
}

}  // namespace
}  // namespace tools_test
