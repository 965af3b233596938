// The forming-limit view of the analysis window at the sizes users give the
// main window, from 800 x 600 up: every control of the view in a place of
// its own (no visible control over another), everything the graph's frame
// draws on the panel in sight (no label or title under the graph or under
// the options), the y labels ending before the axis; and the colour bar's
// distribution line drawn the same from the window's first paint.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QTimer>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "busy_operation.h"
#include "commands_fixture.h"
#include "example_set.h"
#include "core/main_form.h"
#include "picture_box.h"
#include "tools/graph_panel.h"

namespace tools_test {
namespace {

const std::vector<std::string> kFlcHead = {"[CLF]", "  xstrict=120", "  ystrict=80"};

// Strain that varies along x (a neck at x = 100), so that the graph's
// bounds run negative and the colour bar shows a spread distribution.
vqtest::Field NeckField() {
  return [](double x, double y, double& u, double& v) {
    const double spread = 20.0;
    u = 0.02 * (x - 100) + 0.1 * spread * std::sqrt(M_PI) / 2 * std::erf((x - 100) / spread);
    v = -0.01 * (y - 80);
  };
}

QString Describe(const QWidget* w) {
  QString text = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) text += QLatin1Char(' ') + w->objectName();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text += QStringLiteral(" \"%1\"").arg(b->text());
  if (const auto* l = qobject_cast<const QLabel*>(w)) text += QStringLiteral(" \"%1\"").arg(l->text());
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) text += QStringLiteral(" \"%1\"").arg(g->title());
  return text;
}

// Every pair of visible controls under `root` of which one lies over the
// other: siblings whose rectangles meet, and children that reach out of
// their parent. A child that covers its whole parent is that parent's
// surface: the other children lie on it, not over it (what is drawn on such
// a surface is checked apart).
std::vector<std::string> Overlaps(const QWidget* root) {
  std::vector<std::string> found;
  std::vector<const QWidget*> children;
  for (const QObject* o : root->children())
    if (const auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible() && !w->isWindow()) children.push_back(w);
  const auto isSurface = [root](const QWidget* w) { return w->geometry() == root->rect(); };
  for (std::size_t i = 0; i < children.size(); ++i) {
    const QWidget* a = children[i];
    if (!root->rect().contains(a->geometry()))
      found.push_back(Describe(a).toStdString() + " reaches out of " + Describe(root).toStdString());
    for (std::size_t j = i + 1; j < children.size(); ++j) {
      const QWidget* b = children[j];
      if (!isSurface(a) && !isSurface(b) && a->geometry().intersects(b->geometry()))
        found.push_back(Describe(a).toStdString() + " meets " + Describe(b).toStdString());
    }
    for (const std::string& inner : Overlaps(a)) found.push_back(inner);
  }
  return found;
}

// Every visible button and label under `root` narrower than its caption needs.
std::vector<std::string> CutCaptions(const QWidget* root) {
  std::vector<std::string> found;
  for (const QWidget* w : root->findChildren<const QWidget*>()) {
    if (!w->isVisible() || !(qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w))) continue;
    if (w->width() < w->minimumSizeHint().width())
      found.push_back(Describe(w).toStdString() + " is " + std::to_string(w->width()) + " wide, needs " +
                      std::to_string(w->minimumSizeHint().width()));
  }
  return found;
}

// The pixels of `rect` in `image` that are not `back`.
int DrawnPixels(const QImage& image, const QRect& rect, QRgb back) {
  int n = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != back) ++n;
  return n;
}

class FormingLimitViewTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    StartFolder();
  }

  // The main window at `size`, the analysis window opened on `file` in it.
  NewAnalyse* OpenAt(const fs::path& file, QSize size) {
    MDIForm1& m = MainWindow();
    GiveSize(size);
    NewAnalyse* w = AnalyseFrom(m, file);
    if (w) Settle(*w);
    return w;
  }

  void GiveSize(QSize size) {
    for (int i = 0; i < 3 && main_->size() != size; ++i) {
      main_->resize(size);
      QTest::qWait(50);
    }
    EXPECT_EQ(main_->size(), size);
  }

  static void Settle(NewAnalyse& w) {
    QTest::qWait(50);
    EXPECT_TRUE(WaitFor([&w] { return !vq::BusyOperation::WorkUnderWay(&w); }));
    QTest::qWait(50);
  }

  fs::path NeckResult(const std::vector<std::string>& head) {
    vqtest::SyntheticResult r;
    r.field = NeckField();
    r.extraHead = head;
    // A forming-limit result holds the editor's two zones as outlines 1 and
    // 2: across the block, the gap over the neck.
    if (!head.empty()) r.outlines = {vqtest::Rectangle(40, 60, 95, 100), vqtest::Rectangle(105, 60, 160, 100)};
    return vqtest::WriteSyntheticResult(dir_, "neck.res", r);
  }

  void Save(const QImage& image, const std::string& name) const {
    image.save(QString::fromStdString((dir_ / (name + ".png")).string()));
  }
};

class FormingLimitViewSizeTest : public FormingLimitViewTest, public ::testing::WithParamInterface<QSize> {};

// The forming-limit view opened at a size users give the main window: no
// visible control lies over another or is cut; nothing that the graph's
// frame draws on the panel (tick labels, titles) hides under the graph, the
// options frame or the toggle icon; the y labels end before the ticks, so
// that none runs into the axis.
TEST_P(FormingLimitViewSizeTest, EveryControlAndLabelOfTheViewIsInSight) {
  const QSize size = GetParam();
  const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
  NewAnalyse* w = OpenAt(NeckResult(kFlcHead), size);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(State().DisplayCode, CodeFlcDetermination);
  ASSERT_EQ(State().GraphViewShown, -1);
  vq::tools::GraphPanel& panel = *AnalysisTools::Of(*w)->Graph;
  ASSERT_TRUE(panel.FrameCLF->isVisible());
  ASSERT_GT(State().FlcSampleCount, 0);
  Save(main_->grab().toImage(), "forming_limit_view_" + name);

  for (const std::string& overlap : Overlaps(w)) ADD_FAILURE() << overlap;
  for (const std::string& cut : CutCaptions(w->GrapheAna)) ADD_FAILURE() << cut;

  // What is drawn on the panel's surface lies beside its controls.
  vq::PictureBox& surface = *panel.GrapheAna;
  const QImage drawn = surface.image();
  const QRgb back = surface.backColor().rgb();
  std::vector<const QWidget*> controls;
  for (const QObject* o : surface.children())
    if (const auto* c = qobject_cast<const QWidget*>(o); c && c->isVisible()) controls.push_back(c);
  controls.push_back(w->Image1);
  ASSERT_TRUE(w->Image1->isVisible());
  for (const QWidget* c : controls) {
    QRect place(surface.mapFromGlobal(c->mapToGlobal(QPoint(0, 0))), c->size());
    if (c == panel.Graphe) place.setLeft(place.left() + 1);  // the y ticks start on the graph's left edge
    EXPECT_EQ(DrawnPixels(drawn, place, back), 0) << "drawn under " << Describe(c).toStdString() << " at "
                                                  << place.x() << ", " << place.y() << ", " << place.width()
                                                  << " x " << place.height();
  }

  // Between the y labels and the axis only the ticks are drawn.
  const QRect g = panel.Graphe->geometry();
  std::set<int> tickRows;
  for (int j = 0; j < 10; ++j) tickRows.insert(qRound(g.top() + g.height() * j / 9.0));
  int strayPixels = 0;
  for (int y = g.top() - 10; y <= g.bottom() + 10; ++y)
    if (!tickRows.count(y)) strayPixels += DrawnPixels(drawn, QRect(g.left() - 4, y, 3, 1), back);
  EXPECT_EQ(strayPixels, 0) << "a y label reaches the ticks of the axis";
  // The negative labels are there to be seen (the bounds run below zero).
  EXPECT_LT(State().FlcBounds.EpsIMin, 0.0);

  // The map beside the graph is a thumbnail of the whole picture: nothing
  // of it lies under the controls laid on the picture (the axes symbol, the
  // picture's title, the zoom button).
  vq::PictureBox& picture = *w->PicAna;
  const QImage map = picture.image();
  const QRect whole(picture.toPixel(0, 0).toPoint(), picture.toPixel(State().Lima, State().Hima).toPoint());
  ASSERT_TRUE(picture.rect().contains(whole)) << "the map is not shown whole";
  Save(map, "forming_limit_thumbnail_" + name);
  int onPicture = 0;
  for (const QObject* o : picture.children()) {
    const auto* c = qobject_cast<const QWidget*>(o);
    if (!c || !c->isVisible()) continue;
    ++onPicture;
    EXPECT_EQ(DrawnPixels(map, c->geometry(), picture.backColor().rgb()), 0)
        << "the map drawn under " << Describe(c).toStdString() << " at " << c->x() << ", " << c->y() << ", "
        << c->width() << " x " << c->height();
  }
  EXPECT_EQ(onPicture, 3) << "the axes symbol, the title and the zoom button";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormingLimitViewSizeTest,
                         ::testing::Values(QSize(800, 600), QSize(1024, 768), QSize(1500, 950)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });


// The colour bar with the distribution of the map over it, as the window's
// first paint draws it and as it is drawn again after the main window was
// made larger and given its size back: the same pixels, in the map view as
// in the forming-limit view, the black line over its white shadow from the
// first paint on.
TEST_F(FormingLimitViewTest, TheColourBarIsDrawnAlikeFromTheFirstPaint) {
  const struct {
    const char* view;
    std::vector<std::string> head;
    int32_t code;
  } views[] = {{"map", {}, CodeU}, {"forming_limit", kFlcHead, CodeFlcDetermination}};
  const QSize size(1024, 768), larger(1270, 990);
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    NewAnalyse* w = OpenAt(NeckResult(v.head), size);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(State().DisplayCode, v.code);
    ASSERT_GT(State().LevelHistogramPeak, 0) << "no distribution to draw";
    const QImage first = w->IsoPic->image();
    GiveSize(larger);
    Settle(*w);
    GiveSize(size);
    Settle(*w);
    const QImage again = w->IsoPic->image();
    Save(first, std::string(v.view) + "_colour_bar_first_paint");
    Save(again, std::string(v.view) + "_colour_bar_after_resize");
    ASSERT_EQ(first.size(), again.size());
    EXPECT_TRUE(first == again) << "the first paint draws the bar otherwise";
    // The shadow: white pixels inside the bar's white frame.
    const QRect inside = first.rect().adjusted(2, 2, -2, -2);
    EXPECT_LT(DrawnPixels(first, inside, qRgb(255, 255, 255)), inside.width() * inside.height())
        << "no white shadow under the line";
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
  }
}

}  // namespace
}  // namespace tools_test
