// The data collector as a user meets it in the workbench: the main window
// opened, "Analyse" clicked, a tool chosen on the analysis toolbar. The
// collector, kept on top, opens clear of the main window's buttons and of
// the analysis toolbar, at the main window's first size and maximised; the
// user moves it and it comes back there; a click on "Analyse" reaches the
// button. The status line says what to choose when a drag finds no tool,
// and keeps no hint that no longer holds.
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "commands_fixture.h"
#include "core/main_form.h"
#include "title_bar_buttons.h"

namespace tools_test {
namespace {

class CollectorPlaceTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Info::ForgetUserPlace();
    StartFolder();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    Info::ForgetUserPlace();
  }

  static QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

  // The collector covers neither the main window's buttons nor the analysis
  // toolbar, lies on the screen and keeps its size where the screen has room.
  void ExpectClear(const NewAnalyse& w) const {
    const Info* info = Collector();
    ASSERT_NE(info, nullptr);
    const QRect screen = main_->screen()->availableGeometry();
    // Placed again once its frame is drawn.
    (void)WaitFor([&] { return screen.contains(info->frameGeometry()); });
    const QRect frame = info->frameGeometry();
    EXPECT_EQ(frame.width(), std::min(850, screen.width()));
    EXPECT_LE(frame.height(), 300);
    EXPECT_GE(frame.height(), kCollectorLeastHeight);
    EXPECT_TRUE(screen.contains(frame)) << "off the screen";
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
  // it, each rendered from its widgets at its place, kept in the tests'
  // output folder.
  void ScreenShot(const std::string& name) const {
    const QRect screen = main_->screen()->geometry();
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter p(&image);
    p.drawPixmap(main_->frameGeometry().topLeft() - screen.topLeft(), main_->grab());
    if (Info* info = Collector()) p.drawPixmap(info->frameGeometry().topLeft() - screen.topLeft(), info->grab());
    p.end();
    fs::create_directories(VQ_TEST_OUTPUT_DIR);
    image.save(QString::fromStdString((fs::path(VQ_TEST_OUTPUT_DIR) / (name + ".png")).string()));
  }

  // The main window opened on the screen named `screenName` (centred there
  // at its first size, or maximised), "Analyse" clicked on `file`.
  NewAnalyse* AnalyseOnScreen(const QString& screenName, bool maximised, const fs::path& file) {
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens())
      if (candidate->name() == screenName) screen = candidate;
    EXPECT_NE(screen, nullptr) << "no screen " << screenName.toStdString() << " (see test_main.cpp)";
    if (!screen) return nullptr;
    main_ = std::make_unique<MDIForm1>();
    EXPECT_TRUE(vq::test::StartMainWindow(*main_, {.screen = screen, .maximised = maximised}));
    EXPECT_TRUE(WaitFor([&] { return main_->screen() == screen && (!maximised || main_->isMaximized()); }));
    NewAnalyse* w = AnalyseFrom(MainWindow(), file);
    QApplication::processEvents();
    return w;
  }
};

TEST_F(CollectorPlaceTest, TheCollectorOpensClearOfTheButtonsAndWhereTheUserLeftIt) {
  NewAnalyse* w = AnalyseFrom(MainWindow(), Result("plate.res"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(main_->frameGeometry().size(), QSize(800, 600));
  ClickToolOf(*w, analysis_key::kPoint);
  ASSERT_NE(Collector(), nullptr);
  ExpectClear(*w);
  ScreenShot("collector_main_first_size");

  // Moved by the user, it stays there while tools are chosen, and comes
  // back there once closed and opened again.
  Info* info = Collector();
  const QSize first = info->frameGeometry().size();
  // Up, on the screen: a place off the screen is not kept.
  const QPoint moved = info->frameGeometry().topLeft() + QPoint(0, -60);
  info->move(moved);
  ClickToolOf(*w, analysis_key::kTrait);
  EXPECT_EQ(Collector()->frameGeometry().topLeft(), moved);
  Collector()->close();
  ASSERT_TRUE(WaitFor([] { return !IsInfoLoaded(); }));
  ClickToolOf(*w, analysis_key::kRectangle);
  ASSERT_NE(Collector(), nullptr);
  EXPECT_EQ(Collector()->frameGeometry().topLeft(), moved);
  EXPECT_EQ(Collector()->frameGeometry().size(), first);

  // Maximised, a new session's collector opens clear again.
  CloseInfo();
  Info::ForgetUserPlace();
  main_->showMaximized();
  ASSERT_TRUE(WaitFor([this, w] { return main_->isMaximized() && w->width() > 700 && w->height() > 600; }));
  QApplication::processEvents();
  ClickToolOf(*w, analysis_key::kPoint);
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
  NewAnalyse* w = AnalyseFrom(MainWindow(), Result("plate.res"));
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

  ClickToolOf(*w, analysis_key::kClf);
  QMenu* menu = w->findChild<QMenu*>(QStringLiteral("LineMNU"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
  menu->hide();  // closed without a choice
  QApplication::processEvents();
  EXPECT_EQ(State().PickMode, kNoPick);
  drag();
  EXPECT_EQ(status->text().trimmed(), kChooseLineHint);

  // The crack line chosen: the hint goes, the collector's own comes.
  ClickToolOf(*w, analysis_key::kClf);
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


// On screens from 800 x 600 to 1920 x 1080, the main window at its first
// size or maximised: the collector that "point" opens is no wider than the
// screen and lies on it, clear of the buttons and toolbars; no place below
// them hides less of the field picture (every place on a grid of 10 pixels
// tried); every point of the field that still shows takes the click, and a
// click there adds the point's row.
TEST_F(CollectorPlaceTest, OnEveryScreenTheCollectorFitsAndTheVisibleMapTakesTheClicks) {
  const struct {
    const char* screen;
    bool maximised;
  } cases[] = {
      {"800x600", false}, {"800x600", true}, {"1024x768", false}, {"1366x768", true}, {"1920x1080", true},
      {"1920x1080", false},
  };
  const fs::path file = Result("plate.res");
  for (const auto& c : cases) {
    const std::string name = std::string(c.screen) + (c.maximised ? "_maximised" : "_first_size");
    SCOPED_TRACE(name);
    Info::ForgetUserPlace();
    NewAnalyse* w = AnalyseOnScreen(QString::fromLatin1(c.screen), c.maximised, file);
    ASSERT_NE(w, nullptr);
    ClickToolOf(*w, analysis_key::kPoint);
    ASSERT_NE(Collector(), nullptr);
    QApplication::processEvents();
    ExpectClear(*w);
    ScreenShot("collector_on_" + name);

    const QRect frame = Collector()->frameGeometry();
    const QRect screen = main_->screen()->availableGeometry();
    // The picture as shown: its pixels 0..Lima, 0..Hima on the field picture.
    const vq::PictureBox* pic = w->PicAna;
    const QRect drawn(pic->mapToGlobal(QPoint(qRound(pic->toPixelX(0)), qRound(pic->toPixelY(0)))),
                      pic->mapToGlobal(QPoint(qRound(pic->toPixelX(State().Lima)), qRound(pic->toPixelY(State().Hima)))));
    const QRect picture = drawn.normalized().intersected(OnScreen(pic)).intersected(OnScreen(w)).intersected(screen);
    ASSERT_FALSE(picture.isEmpty());
    const auto hidden = [&picture](const QRect& r) {
      const QRect common = r.intersected(picture);
      return static_cast<long long>(common.width()) * common.height();
    };
    // Below the buttons and toolbars, where the collector may go.
    int clear = OnScreen(w->Toolbar1).bottom() + 1;
    for (const QToolBar* bar : main_->findChildren<QToolBar*>())
      if (bar->isVisible()) clear = std::max(clear, OnScreen(bar).bottom() + 1);
    if (frame.intersects(main_->frameGeometry())) {
      long long least = hidden(frame);
      for (int x = screen.left(); x + frame.width() <= screen.right() + 1; x += 10)
        for (int y = clear; y + frame.height() <= screen.bottom() + 1; y += 10)
          least = std::min(least, hidden(QRect(QPoint(x, y), frame.size())));
      EXPECT_LE(hidden(frame), least) << "a place that hides less of the picture was left";
    }

    // The field's points as the user sees them: where the collector does not
    // cover them, the picture takes the click.
    std::vector<QPoint> visible;
    std::size_t points = 0;
    for (double x = 45; x <= 155; x += 10)
      for (double y = 45; y <= 115; y += 10) {
        const QPoint local(qRound(w->PicAna->toPixelX(x)), qRound(w->PicAna->toPixelY(y)));
        const QPoint global = w->PicAna->mapToGlobal(local);
        if (!picture.contains(global)) continue;
        ++points;
        if (frame.contains(global)) continue;
        QWidget* under = QApplication::widgetAt(global);
        EXPECT_TRUE(under == w->PicAna || w->PicAna->isAncestorOf(under))
            << "the field at (" << x << ", " << y << ") does not take the click";
        visible.push_back(local);
      }
    ASSERT_GT(points, 0u);
    EXPECT_GE(visible.size() * 2, points) << "the collector hides most of the field";
    ASSERT_FALSE(visible.empty());
    const std::size_t before = RowsOf("plate.res").size();
    QTest::mouseClick(w->PicAna, Qt::LeftButton, {}, visible[visible.size() / 2]);
    EXPECT_EQ(RowsOf("plate.res").size(), before + 1) << CollectorText();

    CloseWorkWindow(WorkWindow::DataCollector);
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
    QApplication::processEvents();
  }
}

// At 800 x 600 and 1024 x 768, the main window at its first size or
// maximised, the collector open: the analysis window minimised with its own
// button leaves its bar where the user can reach it, not under the
// collector kept on top; the collector stays on the screen clear of the
// buttons. The main window shown normally and made lower, the client area
// lays the bar out again higher up, and the collector keeps clear of it
// there. A click on the bar's restore button shows the window again, and
// the collector, which no bar needs the room of any more, goes back to its
// place of before.
TEST_F(CollectorPlaceTest, AMinimisedWindowsBarIsNotUnderTheCollector) {
  const struct {
    const char* screen;
    bool maximised;
    int lower;  // the main window made this much lower once the bar is there
  } cases[] = {{"800x600", false, 150}, {"800x600", true, 0}, {"1024x768", false, 0}};
  for (const auto& c : cases) {
    const std::string name = std::string(c.screen) + (c.maximised ? "_maximised" : "_first_size");
    SCOPED_TRACE(name);
    Info::ForgetUserPlace();
    NewAnalyse* w = AnalyseOnScreen(QString::fromLatin1(c.screen), c.maximised, Result("plate.res"));
    ASSERT_NE(w, nullptr);
    ClickToolOf(*w, analysis_key::kPoint);
    ASSERT_NE(Collector(), nullptr);
    QApplication::processEvents();
    ExpectClear(*w);
    const QRect before = Collector()->frameGeometry();

    auto* frame = qobject_cast<QMdiSubWindow*>(FrameOf(w));
    ASSERT_NE(frame, nullptr);
    vq::test::ClickTitleBarButton(frame, QStyle::SC_TitleBarMinButton);
    ASSERT_TRUE(WaitFor([frame] { return frame->isMinimized(); }));
    const auto bar = [frame] { return OnScreen(frame); };
    const auto expectBarInSight = [&] {
      // Once the client area has laid its bars out and the collector has
      // looked at them.
      (void)WaitFor([&] { return !bar().intersects(Collector()->frameGeometry()); });
      const QRect collector = Collector()->frameGeometry();
      EXPECT_FALSE(bar().intersects(collector)) << "the bar at " << bar().x() << "," << bar().y() << " "
                                                << bar().width() << "x" << bar().height() << " under the collector at "
                                                << collector.x() << "," << collector.y() << " " << collector.width()
                                                << "x" << collector.height();
      QWidget* under = QApplication::widgetAt(bar().center());
      EXPECT_TRUE(under == frame || frame->isAncestorOf(under)) << "the bar's middle does not take the click";
      const QRect screen = main_->screen()->availableGeometry();
      EXPECT_TRUE(screen.contains(collector)) << "off the screen";
      EXPECT_GE(collector.height(), kCollectorLeastHeight);
      const QToolBar* buttons = main_->findChild<QToolBar*>(QStringLiteral("ButtonBar"));
      ASSERT_NE(buttons, nullptr);
      EXPECT_FALSE(collector.intersects(OnScreen(buttons))) << "over the main window's buttons";
    };
    expectBarInSight();
    ScreenShot("collector_and_minimised_analysis_" + name);
    if (c.lower > 0) {
      const QRect barBefore = bar();
      main_->resize(main_->width(), main_->height() - c.lower);
      ASSERT_TRUE(WaitFor([&] { return bar().y() < barBefore.y(); })) << "the bar was not laid out again";
      expectBarInSight();
      ScreenShot("collector_and_minimised_analysis_main_lower_" + name);
    }

    // The bar's restore button shows the window again.
    vq::test::ClickTitleBarButton(frame, QStyle::SC_TitleBarNormalButton);
    ASSERT_TRUE(WaitFor([frame] { return !frame->isMinimized(); }));
    EXPECT_TRUE(w->isVisible());
    (void)WaitFor([&] { return Collector()->frameGeometry() == before; });
    EXPECT_EQ(Collector()->frameGeometry(), before) << "the collector did not go back to its place";
    ScreenShot("collector_back_after_the_restore_" + name);

    CloseWorkWindow(WorkWindow::DataCollector);
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace tools_test
