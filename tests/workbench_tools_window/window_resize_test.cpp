// The analysis window grown with the main window, as the window system and
// the user grow it: a new size given by the window system (as a window
// manager gives it), the status bar's size grip dragged with the mouse, and
// a new size that arrives while the forming-limit determination of a redraw
// lets the event loop run. After each the window is laid out and painted
// whole for its new size, in the forming-limit view as in the map view: the
// options column and the colour-scale panel where the map view has them,
// what is on the screen the same as the widgets drawn afresh, and the
// picture a fresh redraw of its size.
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <string>

#include "busy_operation.h"
#include "commands_fixture.h"
#include "core/main_form.h"
#include "results/analysis_works.h"

namespace tools_test {
namespace {

enum class Grown {
  ByWindowSystem,         // the new size given to the main window's native window
  BySizeGrip,             // the status bar's grip dragged with the left button
  InsideTheDetermination  // a first new size starts a redraw; the second comes in its determination
};

struct GrowCase {
  const char* name;
  Grown how;
  QSize from, to;
};

void PrintTo(const GrowCase& c, std::ostream* out) { *out << c.name; }

// Where the window's panels lie once it is grown.
struct Layout {
  QRect frame, window, options, scale, bar, lastLabel, picture, graph;
};

class GrowTest : public MainWindowTest, public ::testing::WithParamInterface<GrowCase> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    StartFolder();
  }

  // The main window at `size`, the analysis window open on `file` in it.
  NewAnalyse* OpenAt(const fs::path& file, QSize size) {
    MDIForm1& m = MainWindow();
    m.resize(size);
    QApplication::processEvents();
    NewAnalyse* w = AnalyseFrom(m, file);
    if (w) Settle(*w);
    return w;
  }

  // Lets the window finish what it does: no work under way, nothing posted.
  static void Settle(NewAnalyse& w) {
    QTest::qWait(50);
    EXPECT_TRUE(WaitFor([&w] { return !vq::BusyOperation::WorkUnderWay(&w); }));
    QTest::qWait(50);
  }

  // The main window's native window takes `size`, as a window manager
  // resizes it: the widgets learn it from the window system's event.
  void ResizeByWindowSystem(QSize size) {
    QWindow* native = main_->windowHandle();
    ASSERT_NE(native, nullptr);
    native->setGeometry(QRect(native->geometry().topLeft(), size));
  }

  // The size grip pressed, dragged in steps to give the main window `size`,
  // and released, as the mouse does.
  void DragSizeGrip(QSize size) {
    auto* grip = main_->statusBar()->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(grip->isVisible());
    const QPoint start = grip->mapToGlobal(grip->rect().center());
    const QPoint end = start + QPoint(size.width() - main_->width(), size.height() - main_->height());
    QTest::mousePress(grip, Qt::LeftButton, {}, grip->rect().center());
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      const QPoint global = start + (end - start) * i / kSteps;
      QMouseEvent move(QEvent::MouseMove, QPointF(grip->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                       Qt::LeftButton, {});
      QApplication::sendEvent(grip, &move);
      QApplication::processEvents();
    }
    QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(end));
  }

  void Grow(NewAnalyse& w, const GrowCase& c) {
    switch (c.how) {
      case Grown::ByWindowSystem:
        ResizeByWindowSystem(c.to);
        break;
      case Grown::BySizeGrip:
        DragSizeGrip(c.to);
        break;
      case Grown::InsideTheDetermination: {
        bool delivered = false;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
          if (!vq::BusyOperation::IsRunning(&w, kFlcDeterminationWork)) return;
          timer.stop();
          delivered = true;
          ResizeByWindowSystem(c.to);
        });
        timer.start();
        ResizeByWindowSystem((c.from + c.to) / 2);
        ASSERT_TRUE(WaitFor([&] { return delivered; })) << "no determination ran after the first new size";
        break;
      }
    }
    Settle(w);
    EXPECT_EQ(main_->size(), c.to);
  }

  static Layout Take(NewAnalyse& w) {
    return {FrameOf(w)->geometry(),       w.geometry(),       w.CadreMenu->geometry(),
            w.CadreIso->geometry(),       w.IsoPic->geometry(), w.LabEchelle[4]->geometry(),
            w.PicAna->geometry(),         w.GrapheAna->geometry()};
  }

  static QWidget* FrameOf(NewAnalyse& w) { return w.parentWidget() ? w.parentWidget() : &w; }

  // What the screen shows of the main window, from its backing store.
  QImage OnScreen() const {
    return main_->screen()->grabWindow(main_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage Rendered() const { return main_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The pixels of `rect` (main window pixels) where the screen differs
  // from the widgets drawn afresh.
  static int DifferingPixels(const QImage& screen, const QImage& rendered, const QRect& rect) {
    int n = 0;
    const QRect r = rect.intersected(screen.rect()).intersected(rendered.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (screen.pixel(x, y) != rendered.pixel(x, y)) ++n;
    return n;
  }

  QRect InMain(QWidget* widget) const { return QRect(widget->mapTo(main_.get(), QPoint(0, 0)), widget->size()); }

  void Save(const QImage& image, const std::string& name) const {
    image.save(QString::fromStdString((dir_ / (name + ".png")).string()));
  }
};

const std::vector<std::string> kFlcHead = {"[CLF]", "  xstrict=120", "  ystrict=80"};

TEST_P(GrowTest, TheFormingLimitViewIsLaidOutAndPaintedWholeAsTheMapView) {
  const GrowCase& c = GetParam();

  // The map view grown the same way: where its panels lie.
  Layout map;
  {
    NewAnalyse* w = OpenAt(Result("map.res", 0.05), c.from);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(State().DisplayCode, CodeFlcDetermination);
    if (c.how == Grown::InsideTheDetermination) ResizeByWindowSystem(c.to);
    else Grow(*w, c);
    Settle(*w);
    map = Take(*w);
    Save(OnScreen(), std::string(c.name) + "_map_view");
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
  }

  NewAnalyse* w = OpenAt(Result("flc.res", 0.05, 0, 0, kFlcHead), c.from);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(State().DisplayCode, CodeFlcDetermination);
  ASSERT_EQ(State().GraphViewShown, -1);
  const int before = w->RefreshCount;
  Grow(*w, c);
  EXPECT_GT(w->RefreshCount, before) << "the picture was not drawn for its new size";
  const QImage screen = OnScreen();
  const QImage rendered = Rendered();
  Save(screen, std::string(c.name) + "_forming_limit_view");

  // Laid out for the new size, as the map view is.
  const Layout flc = Take(*w);
  QWidget* viewport = main_->ClientMdi()->viewport();
  EXPECT_EQ(flc.frame, QRect(QPoint(0, 0), viewport->size()));
  EXPECT_EQ(flc.window, map.window);
  EXPECT_EQ(flc.options, map.options) << "the options column";
  EXPECT_EQ(flc.scale, map.scale) << "the colour-scale panel";
  EXPECT_EQ(flc.bar, map.bar);
  EXPECT_EQ(flc.lastLabel, map.lastLabel);
  EXPECT_EQ(flc.options.right(), flc.window.width() - 1);
  EXPECT_EQ(flc.scale.bottom(), flc.window.height() - 1);
  EXPECT_EQ(flc.picture.width() + flc.graph.width(), flc.scale.width()) << "picture and graph side by side";

  // Painted whole: on the screen each panel is what its widgets draw.
  ASSERT_EQ(screen.size(), rendered.size());
  for (QWidget* part : {w->CadreMenu, w->CadreIso, w->GrapheAna, static_cast<QWidget*>(w->PicAna)}) {
    SCOPED_TRACE(part->objectName().toStdString());
    EXPECT_EQ(DifferingPixels(screen, rendered, InMain(part)), 0) << "not painted for the new size";
  }
  EXPECT_EQ(DifferingPixels(screen, rendered, screen.rect()), 0);

  // The picture drawn is a fresh redraw of its size.
  const QImage shown = w->PicAna->image();
  w->PicAnaRefresh();
  Settle(*w);
  EXPECT_TRUE(shown == w->PicAna->image()) << "the picture is not drawn for its size";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GrowTest,
    ::testing::Values(GrowCase{"window_system_1000x800_to_1270x990", Grown::ByWindowSystem, {1000, 800}, {1270, 990}},
                      GrowCase{"window_system_800x600_to_1270x990", Grown::ByWindowSystem, {800, 600}, {1270, 990}},
                      GrowCase{"size_grip_1000x800_to_1270x990", Grown::BySizeGrip, {1000, 800}, {1270, 990}},
                      GrowCase{"inside_the_determination_800x600_to_1270x990", Grown::InsideTheDetermination,
                               {800, 600}, {1270, 990}}),
    [](const ::testing::TestParamInfo<GrowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tools_test
