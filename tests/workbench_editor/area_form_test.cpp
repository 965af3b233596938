// The editor's views on speckle pictures: outlines, a gauge with its box,
// the pattern boxes, the propagation preview and the start-point markers on
// both views; the zoom buttons, the calibration and extra-value boxes, and a
// data file written with the real gauge control. Screenshots are saved.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor/area_form.h"
#include "editor_fixture.h"
#include "jauge_host.h"
#include "profile.h"
#include "speckle.h"
#include "text_file.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

void Save(QWidget* w, const char* name) {
  QDir().mkpath(VQ_TEST_OUTPUT_DIR);
  w->grab().save(QString(VQ_TEST_OUTPUT_DIR "/") + name);
}

// Pixels of `image` within `radius` of the pixel (px, py) that have colour `c`.
int CountNear(const QImage& image, double px, double py, int radius, QRgb c) {
  int n = 0;
  for (int y = int(py) - radius; y <= int(py) + radius; ++y)
    for (int x = int(px) - radius; x <= int(px) + radius; ++x)
      if (image.valid(x, y) && (image.pixel(x, y) & 0xffffff) == (c & 0xffffff)) ++n;
  return n;
}

class AreaFormTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    const std::string d = dir_.path().toStdString();
    vqtest::SpecklePair pair = vqtest::MakeSpecklePair(240, 180, 4242, vqtest::Translation(9, -6));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d + "/ref.bmp", pair.reference));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d + "/def.bmp", pair.deformed));
    WorkbenchState& s = State();
    s.LastDir = d;
    s.PicRefPath = d + "/ref.bmp";
    s.PicDefPath = d + "/def.bmp";
    s.PicRefName = "ref.bmp";
    s.PicDefName = "def.bmp";
    // The grid step of 8 that these views were drawn with (the parameters
    // window shows the state's step).
    s.Lgrid = 9;
    s.GridStep = 8;
    s.LpatMin = s.LpatMax = 16;
    s.UnitNameX = s.UnitNameY = "Pixel";
    s.UnitPX = s.UnitPY = 1;
    form_ = std::make_unique<AreaForm>(nullptr, VQ_BIN_DIR "/controls.ini");
    form_->resize(1100, 440);
    form_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    form_.reset();
    EditorTest::TearDown();
  }
  QTemporaryDir dir_;
  std::unique_ptr<AreaForm> form_;
};

}  // namespace

TEST_F(AreaFormTest, ViewsShowOutlinesGridPreviewAndStartPoints) {
  AreaForm& f = *form_;
  ASSERT_NE(f.JaugeCtrl1, nullptr);
  ASSERT_TRUE(TakePictures());
  f.ShowPictures();
  f.ShowGrid(true);  // the pattern boxes drawn with the views
  WorkbenchState& s = State();
  AddRectangle(20, 20, 110, 160);
  AddOutline({{130, 20}, {235, 25}, {230, 165}, {140, 155}});
  // A linear gauge in the second area, with its box.
  int slot = 0;
  ASSERT_EQ(f.JaugeCtrl1->Add(f.PicRef->hDC(), 0, 162, 90, 192, 90, nullptr, &slot), 0);
  ASSERT_TRUE(CreateBoxJauge(162, 90, 192, 90, 0, slot, nullptr));
  f.CreateRectArea();
  ASSERT_GT(s.NbPat, 50);
  f.ShowBestStartPoints();
  Save(&f, "editor_grid.png");

  // Outline edges are light red on the reference view.
  const QImage grid = f.PicRef->image();
  EXPECT_GT(CountNear(grid, f.PicRef->toPixelX(65), f.PicRef->toPixelY(20), 1, qRgb(255, 0, 0)), 0);

  // A start point in the first area, found by the search: the preview stops there.
  const int best = s.BestPatternOfOutline[1];
  ASSERT_GT(best, 0);
  const int x1 = s.PatX[static_cast<std::size_t>(best)], y1 = s.PatY[static_cast<std::size_t>(best)];
  int32_t du = 0, dv = 0;
  ASSERT_TRUE(f.Search.ChercheSoluArea(x1, y1, du, dv));
  EXPECT_EQ(du, 9);
  EXPECT_EQ(dv, -6);
  AddStart(x1, y1, du, dv);
  f.PropagArea();
  EXPECT_FALSE(f.Preview.PropagationComplete);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, " Give a new initial solution to continue propagation");
  f.PicRef->update();
  Save(&f, "editor_preview_partial.png");

  // A second start point in the second area completes it.
  const int best2 = s.BestPatternOfOutline[2];
  ASSERT_GT(best2, 0);
  const int x2 = s.PatX[static_cast<std::size_t>(best2)], y2 = s.PatY[static_cast<std::size_t>(best2)];
  ASSERT_TRUE(f.Search.ChercheSoluArea(x2, y2, du, dv));
  AddStart(x2, y2, du, dv);
  f.PropagArea();
  Save(&f, "editor_preview_second.png");
  ASSERT_TRUE(f.Preview.PropagationComplete) << PropagationPreview::CountText();
  f.AreAPicRefRefresh();
  f.AreAPicDefRefresh();
  Save(&f, "editor_preview_complete.png");

  const QImage ref = f.PicRef->image();
  // Every pattern box is light cyan now; the last visited pattern is near white.
  const PatternBoxRect b = PatternBox(s.PropagationQueue[static_cast<std::size_t>(s.ReachedCount)]);
  EXPECT_GT(CountNear(ref, f.PicRef->toPixelX(double(b.x1)), f.PicRef->toPixelY((b.y1 + b.y2) / 2.0), 1,
                      qRgb(0, 255, 255)),
            0);
  EXPECT_GT(CountNear(ref, f.PicRef->toPixelX((b.x1 + b.x2) / 2.0), f.PicRef->toPixelY((b.y1 + b.y2) / 2.0), 2,
                      qRgb(255, 255, 255)),
            0);
  EXPECT_EQ(CountNear(ref, f.PicRef->toPixelX(double(b.x1)), f.PicRef->toPixelY((b.y1 + b.y2) / 2.0), 1,
                      qRgb(255, 0, 0)),
            0);
  // The markers: black and white on the reference at the start point, on the
  // deformed view at the displaced point.
  EXPECT_GT(CountNear(ref, f.PicRef->toPixelX(x1), f.PicRef->toPixelY(y1), 10, qRgb(0, 0, 0)), 5);
  const QImage def = f.PicDef->image();
  EXPECT_GT(CountNear(def, f.PicDef->toPixelX(x1 + 9), f.PicDef->toPixelY(y1 - 6), 10, qRgb(0, 0, 0)), 5);
  EXPECT_GT(CountNear(def, f.PicDef->toPixelX(x1 + 9), f.PicDef->toPixelY(y1 - 6), 10, qRgb(255, 255, 255)), 5);

  // The file written from this window carries the real gauge.
  s.SeqCount = 1;
  s.SeqFileName[1] = "ref-def.don";
  s.SeqFilePath[1] = dir_.path().toStdString() + "/ref-def.don";
  ASSERT_TRUE(f.SauveDonArea(1, "ref-def.don"));
  vq::Profile p;
  ASSERT_TRUE(p.Load(s.SeqFilePath[1]));
  EXPECT_EQ(p.GetInt("GAGES", "Number", 0), 1);
  EXPECT_EQ(p.GetInt("GAGES", "xarr1", 0), 192);
  EXPECT_EQ(p.GetInt("OUTLINES", "TagBox3", 0), slot);
  EXPECT_EQ(p.GetInt("STARTPOINTS", "du2", 0), 9);
}

TEST_F(AreaFormTest, ZoomButtonsToggleTheirViews) {
  AreaForm& f = *form_;
  ASSERT_TRUE(TakePictures());
  f.ShowPictures();
  QTest::mouseClick(f.Command1, Qt::LeftButton);
  EXPECT_EQ(f.Command1->text(), "1:x");
  EXPECT_EQ(f.RefZoom, 1.0);
  EXPECT_EQ(f.PicRef->scaleLeft(), -10);
  EXPECT_DOUBLE_EQ(f.PicRef->scaleHeight(), 240.0);  // the larger side over the box's height
  QTest::mouseClick(f.Command1, Qt::LeftButton);
  EXPECT_EQ(f.Command1->text(), "1:1");
  EXPECT_EQ(f.RefZoom, 0.76);
  EXPECT_EQ(f.DefZoom, 0.65);  // the other view keeps its zoom
  QTest::mouseClick(f.Command2, Qt::LeftButton);
  EXPECT_EQ(f.DefZoom, 1.0);
  Save(&f, "editor_zoom.png");
}

TEST_F(AreaFormTest, NoPictureDrawsNothing) {
  AreaForm& f = *form_;
  f.AreAPicRefRefresh();
  f.AreAPicDefRefresh();
  const QImage image = f.PicRef->image();
  EXPECT_EQ(CountNear(image, image.width() / 2.0, image.height() / 2.0, 50, qRgb(128, 128, 128)), 101 * 101);
  // A member whose deformed picture is missing is refused with a message,
  // and the views stay empty.
  WorkbenchState& s = State();
  const std::string member = dir_.path().toStdString() + "/a.don";
  ASSERT_TRUE(vq::WriteTextLinesAtomic(member, {"[PICTURES]", "  PicRef=ref.bmp", "  PicDef=missing.bmp"}));
  s.SeqCount = 1;
  s.SeqFileName[1] = "a.don";
  s.SeqFilePath[1] = member;
  EXPECT_FALSE(f.LecDonArea(1, false));
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_FALSE(f.PicRef->isEnabled());
  EXPECT_EQ(f.RefPictureWidth, 0);
}

TEST_F(AreaFormTest, CalibrationAndExtraValueBoxes) {
  AreaForm& f = *form_;
  ASSERT_TRUE(TakePictures());
  f.ShowPictures();
  f.UnitPixX->clear();  // an empty box keeps the value
  EXPECT_EQ(State().UnitPX, 1.0);
  QTest::keyClicks(f.UnitPixX, "1,5");
  EXPECT_EQ(State().UnitPX, 1.5);
  f.UnitPixY->setText("2");
  f.UnitPixY->setText("abc");  // not a number: refused, the value in use shown again
  EXPECT_EQ(State().UnitPY, 2.0);
  EXPECT_EQ(f.UnitPixY->text(), " 2");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "\"abc\" is not a number: 1 Pixel Y => 2 Pixel is kept.");
  dialogs_.messages.clear();
  f.UnitX->setText("mm");
  EXPECT_EQ(State().UnitNameX, "mm");
  f.UnitY->clear();
  EXPECT_EQ(State().UnitNameY, "");
  // What a reader shows is not taken for typing.
  State().UnitPX = 0;
  f.ShowCalibration();
  EXPECT_EQ(f.UnitPixX->text(), " 0");
  EXPECT_EQ(State().UnitPX, 0.0);

  f.Combo2->setEditText("Force");
  QTest::keyClick(f.Combo2->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(f.Extras.names, std::vector<std::string>{"Force"});
  EXPECT_EQ(f.Text2->text(), "");
  EXPECT_EQ(f.Text2->palette().color(QPalette::Base), QColor(0, 255, 0));
  QTest::keyClicks(f.Text2, "12.5");
  QTest::keyClick(f.Text2, Qt::Key_Return);
  EXPECT_EQ(f.Extras.values, std::vector<std::string>{"12.5"});
  EXPECT_EQ(f.Text2->palette().color(QPalette::Base), QColor(255, 255, 255));
  // A new name typed, then its value: added with that value.
  f.Combo2->setEditText("Time");
  f.Text2->setText("3 s");
  QTest::keyClick(f.Text2, Qt::Key_Return);
  EXPECT_EQ(f.Extras.names, (std::vector<std::string>{"Force", "Time"}));
  EXPECT_EQ(f.Extras.values, (std::vector<std::string>{"12.5", "3 s"}));
  EXPECT_EQ(f.List2->count(), 2);
  EXPECT_EQ(f.Combo2->count(), 2);
  // Delete removes the selected name and shows the last one.
  f.Combo2->setCurrentIndex(0);
  EXPECT_EQ(f.Text2->text(), "12.5");
  QTest::keyClick(f.Combo2->lineEdit(), Qt::Key_Delete);
  EXPECT_EQ(f.Extras.names, std::vector<std::string>{"Time"});
  EXPECT_EQ(f.Combo2->currentText(), "Time");
  EXPECT_EQ(f.Text2->text(), "3 s");
  Save(&f, "editor_boxes.png");
}
