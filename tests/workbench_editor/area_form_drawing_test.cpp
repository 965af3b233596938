// The drawing tools on the editor's reference picture and the Ctrl gestures
// of both views, driven by real mouse events on the views: the read-outs,
// the rubber bands (overlays that leave the picture as it was), every kind of
// area and gauge, the forming-limit cut, the table's limits, and zoom and pan.
#include <QGroupBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>

#include "core/main_form.h"
#include "core/params_form.h"
#include "core/work_windows.h"
#include "editor/area_form.h"
#include "editor/data_file_reader.h"
#include "editor/drawing_geometry.h"
#include "editor_fixture.h"
#include "jauge_abi.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "number_format.h"
#include "speckle.h"
#include "text_file.h"

using namespace editor_test;
using namespace vq::wb;
using vq::PictureBox;

namespace {

constexpr int kPictureWidth = 400, kPictureHeight = 300;

template <typename Done>
bool WaitFor(Done done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  return true;
}

void SaveShot(const QImage& image, const char* name) {
  QDir().mkpath(VQ_TEST_OUTPUT_DIR);
  image.save(QString(VQ_TEST_OUTPUT_DIR "/") + name);
}

// The editor on a 400 x 300 speckle pair with grid step 10, its reference
// view showing one picture pixel per screen pixel from the picture's corner.
class DrawingTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    d_ = dir_.path().toStdString();
    WorkbenchState& s = State();
    s.StartDir = s.LastDir = d_;
    s.IniPath = d_ + "/dazeve.ini";
    ASSERT_TRUE(vq::WriteFileAtomic(s.IniPath, "[DAZEVE]\r\n"));
    vqtest::SpecklePair pair =
        vqtest::MakeSpecklePair(kPictureWidth, kPictureHeight, 7, vqtest::Translation(3, 1));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", pair.reference));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/def.bmp", pair.deformed));
    ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n"
                                                   "[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n"));
    s.CurrentFile = d_ + "/a.don";
    s.CurrentFileTitle = "a.don";
    form_ = std::make_unique<AreaForm>(nullptr, VQ_BIN_DIR "/controls.ini");
    form_->OnFormLoad();
    form_->resize(1000, 600);
    form_->show();
    ASSERT_TRUE(WaitFor([this] { return form_->FirstLoadCount == 1; }));
    // Two views of 800 x 400 screen pixels; the picture's longer side (400)
    // fills the height at zoom 1: one unit per screen pixel, exactly.
    // Below the top toolbar and the band of the calibration and extra-value frames.
    const int band = std::max(form_->Frame1->sizeHint().height(), form_->Frame2->sizeHint().height());
    const int left = form_->Toolbar2->sizeHint().width(), top = form_->Toolbar1->sizeHint().height() + band;
    form_->resize(left + 1600, top + 400);
    QCoreApplication::processEvents();
    ASSERT_EQ(Ref()->width(), 800);
    ASSERT_EQ(Ref()->height(), 400);
    for (PictureBox* view : {Ref(), Def()}) {
      view->setScaleLeft(0);
      view->setScaleTop(0);
    }
    form_->RefZoom = form_->DefZoom = 1.0;
    form_->AreAPicRefRefresh();
    form_->AreAPicDefRefresh();
    QCoreApplication::processEvents();
    ASSERT_EQ(Ref()->fromPixelX(123), 123.0);
    ASSERT_EQ(Ref()->fromPixelY(77), 77.0);
    ASSERT_EQ(State().GridStep, 10);
    ASSERT_EQ(State().FlcBand, 40);
  }
  void TearDown() override {
    form_.reset();
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Parameters);
    EditorTest::TearDown();
  }

  PictureBox* Ref() { return form_->PicRef; }
  PictureBox* Def() { return form_->PicDef; }
  void Tool(const char* key) { form_->Toolbar2->click(form_->Toolbar2->indexOf(key)); }
  // Slot 7's drop-down: 0 the forming-limit area, 1 the crack.
  void Slot7(int choice) { form_->ClfMenu->actions().at(choice)->trigger(); }

  static QPoint At(PictureBox* view, double x, double y) {
    return QPoint(static_cast<int>(std::lround(view->toPixelX(x))), static_cast<int>(std::lround(view->toPixelY(y))));
  }
  void Press(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {},
             PictureBox* view = nullptr) {
    view = view ? view : Ref();
    QTest::mousePress(view, b, m, At(view, x, y));
  }
  void Release(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {},
               PictureBox* view = nullptr) {
    view = view ? view : Ref();
    QTest::mouseRelease(view, b, m, At(view, x, y));
  }
  // A move with the buttons of the last press held.
  void DragTo(double x, double y, Qt::KeyboardModifiers m = {}, PictureBox* view = nullptr) {
    view = view ? view : Ref();
    QTest::mouseEvent(QTest::MouseMove, view, Qt::NoButton, m, At(view, x, y));
  }
  // A move with no button held (the mouse only passes over the view).
  void Hover(double x, double y) {
    const QPointF p = At(Ref(), x, y);
    QMouseEvent me(QEvent::MouseMove, p, Ref()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Ref(), &me);
  }
  void Drag(double x0, double y0, double x1, double y1) {
    Press(x0, y0);
    DragTo((x0 + x1) / 2, (y0 + y1) / 2);
    DragTo(x1, y1);
    Release(x1, y1);
  }
  void Click(double x, double y) {
    Hover(x, y);
    Press(x, y);
    Release(x, y);
  }
  static OutlinePoints Slot(int slot) {
    const WorkbenchState& s = State();
    OutlinePoints p;
    const auto us = static_cast<std::size_t>(slot);
    for (int j = 1; j <= s.Nbox[us]; ++j)
      p.push_back({s.OutlineX[us][static_cast<std::size_t>(j)], s.OutlineY[us][static_cast<std::size_t>(j)]});
    return p;
  }
  QString LastMessage() const { return dialogs_.messages.empty() ? QString() : dialogs_.messages.back().text; }

  QTemporaryDir dir_;
  std::string d_;
  std::unique_ptr<AreaForm> form_;
};

}  // namespace

TEST_F(DrawingTest, GaugeDragsReadOutTheirLengthInUnitsAndAddGauges) {
  MDIForm1 main;  // the status lines
  form_->UnitPixX->setText("0.5");
  form_->UnitPixY->setText("0.5");
  ASSERT_EQ(State().UnitPX, 0.5);
  Tool("slider");
  Press(100, 100);
  DragTo(150, 100);
  DragTo(200, 100);
  const QString grey = QString::fromStdString(vq::FormatPattern(State().RefGrey(200, 100), "000"));
  EXPECT_EQ(main.Label2()->text(), " (100.0000, 50.0000) G=" + grey + " L: 50.0000");
  EXPECT_TRUE(form_->Line1->isVisible());
  Release(200, 100);
  EXPECT_FALSE(form_->Line1->isVisible());
  vq::jauge::JaugeControl& gauges = *form_->JaugeCtrl1;
  ASSERT_EQ(gauges.NbJauge(), 1);
  EXPECT_EQ(gauges.GetInt(vq::jauge::kTypeJauge, 1), SliderGauge);
  EXPECT_EQ(gauges.GetInt(vq::jauge::kXarr, 1), 200);
  // Its two boxes (a slider of 10 grid steps) follow, tagged with the gauge.
  EXPECT_EQ(State().NbOutline, 3);
  EXPECT_EQ(State().TagBox[1], 1);
  EXPECT_EQ(State().TagBox[2], 1);
  EXPECT_GT(State().NbPat, 0);

  // A linear gauge one pixel short of a grid step is dropped; a whole step makes one.
  Tool("jauge");
  Drag(50, 250, 59, 250);
  EXPECT_EQ(gauges.NbJauge(), 1);
  Drag(50, 250, 60, 250);
  ASSERT_EQ(gauges.NbJauge(), 2);
  EXPECT_EQ(gauges.GetInt(vq::jauge::kTypeJauge, 2), LinearGauge);
  EXPECT_EQ(State().NbOutline, 4);  // a short gauge has one box

  // The rosette's square extends right and down by the larger movement.
  Tool("rosette");
  Press(300, 150);
  DragTo(340, 135);
  EXPECT_EQ(form_->Shape1->left(), 300);
  EXPECT_EQ(form_->Shape1->top(), 150);
  EXPECT_EQ(form_->Shape1->width(), 40);
  EXPECT_EQ(form_->Shape1->height(), 40);
  EXPECT_TRUE(main.Label2()->text().endsWith(" WH: 20.0000")) << main.Label2()->text().toStdString();
  Release(340, 135);
  ASSERT_EQ(gauges.NbJauge(), 3);
  EXPECT_EQ(gauges.GetInt(vq::jauge::kXdep, 3), 300);
  EXPECT_EQ(gauges.GetInt(vq::jauge::kYdep, 3), 150);
  EXPECT_EQ(gauges.GetInt(vq::jauge::kXarr, 3), 340);
  EXPECT_EQ(gauges.GetInt(vq::jauge::kYarr, 3), 190);

  // A right click on a gauge opens its menu once; a Ctrl + right click is a
  // zoom gesture and does not.
  Press(150, 100, Qt::RightButton);
  Release(150, 100, Qt::RightButton);
  ASSERT_EQ(dialogs_.menus.size(), 1u);
  EXPECT_EQ(dialogs_.menus[0].at(0).caption, "Rename " + gauges.JName(1));
  Press(150, 100, Qt::RightButton, Qt::ControlModifier);
  Release(150, 100, Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(dialogs_.menus.size(), 1u);
}

TEST_F(DrawingTest, RectangleRubberBandIsAnOverlayAndTheAreaKeepsTheDragsOrder) {
  MDIForm1 main;
  Tool("rectangle");
  const QImage before = Ref()->grabImage(false);
  Press(200, 150);
  DragTo(160, 120);
  EXPECT_EQ(main.Label2()->text().section(" WxH: ", 1), "40.0000x30.0000");
  DragTo(120, 90);
  // The rubber band extends right and down from the press, whatever the drag.
  EXPECT_TRUE(form_->Shape1->isVisible());
  EXPECT_EQ(form_->Shape1->left(), 200);
  EXPECT_EQ(form_->Shape1->top(), 150);
  EXPECT_EQ(form_->Shape1->width(), 80);
  EXPECT_EQ(form_->Shape1->height(), 60);
  EXPECT_EQ(Ref()->grabImage(false), before);
  EXPECT_NE(Ref()->grabImage(true), before);
  SaveShot(Ref()->grabImage(true), "drawing_rubber_band_rectangle.png");
  Release(120, 90);
  EXPECT_FALSE(form_->Shape1->isVisible());
  ASSERT_EQ(State().NbOutline, 2);
  EXPECT_EQ(Slot(1), (OutlinePoints{{200, 150}, {120, 150}, {120, 90}, {200, 90}, {200, 150}}));
  EXPECT_EQ(State().TagBox[1], 0);
  EXPECT_GT(State().NbPat, 0);

  // Three grid steps from press to release are needed.
  Drag(20, 200, 49, 200);
  EXPECT_EQ(State().NbOutline, 2);
  EXPECT_FALSE(form_->Shape1->isVisible());
  Drag(20, 200, 50, 200);
  EXPECT_EQ(State().NbOutline, 3);
  EXPECT_TRUE(dialogs_.messages.empty());

  // A release outside the picture creates nothing and leaves no rubber band.
  Press(300, 100);
  DragTo(390, 150);
  Release(450, 150);
  EXPECT_EQ(State().NbOutline, 3);
  EXPECT_FALSE(form_->Shape1->isVisible());
  // A right release with no gauge, outside the start-point mode, does nothing.
  Press(300, 100, Qt::RightButton);
  Release(300, 100, Qt::RightButton);
  EXPECT_EQ(State().NbOutline, 3);
  EXPECT_TRUE(dialogs_.menus.empty());
}

TEST_F(DrawingTest, LinearBandsHorizontalAndVertical) {
  Tool("trait");
  Drag(100, 200, 300, 200);
  EXPECT_EQ(Slot(1), (OutlinePoints{{100, 240}, {300, 240}, {300, 160}, {100, 160}, {100, 240}}));
  Drag(150, 50, 150, 250);
  EXPECT_EQ(Slot(2), (OutlinePoints{{190, 50}, {190, 250}, {110, 250}, {110, 50}, {190, 50}}));
  EXPECT_EQ(State().NbOutline, 3);
  EXPECT_EQ(form_->FlcBandPending, 0);
}

TEST_F(DrawingTest, FlcCutMakesTheZonesOutlinesOneAndTwoOfTheDataFile) {
  Tool("rectangle");
  Drag(20, 20, 80, 80);  // outline 1
  Tool("jauge");
  Drag(300, 30, 360, 30);  // a gauge of 6 grid steps: two boxes, outlines 2 and 3
  ASSERT_EQ(State().NbOutline, 4);
  Slot7(0);
  EXPECT_EQ(form_->ToolMode, ToolFlcArea);
  EXPECT_FALSE(form_->CrackTool);
  Drag(100, 200, 300, 200);  // the band, outline 4
  ASSERT_EQ(State().NbOutline, 5);
  EXPECT_NE(form_->FlcBandPending, 0);
  EXPECT_EQ(State().FlcDefined, 0);
  const QImage before = Ref()->grabImage(false);
  // The cut line follows the mouse, with no button held.
  Hover(180, 260);
  EXPECT_EQ(State().xstrict, 180);
  EXPECT_EQ(State().ystrict, 200);
  ASSERT_TRUE(form_->Line1->isVisible());
  EXPECT_EQ(form_->Line1->x1(), 180);
  EXPECT_EQ(form_->Line1->y1(), 160);
  EXPECT_EQ(form_->Line1->x2(), 180);
  EXPECT_EQ(form_->Line1->y2(), 240);
  SaveShot(Ref()->grabImage(true), "drawing_flc_cut_preview.png");
  Hover(20, 200);
  EXPECT_EQ(State().xstrict, 100);
  Hover(180, 260);
  EXPECT_EQ(Ref()->grabImage(false), before);
  Press(180, 260);
  Release(180, 260);

  const WorkbenchState& s = State();
  EXPECT_EQ(form_->FlcBandPending, 0);
  EXPECT_NE(s.FlcDefined, 0);
  EXPECT_FALSE(form_->Line1->isVisible());
  ASSERT_EQ(s.NbOutline, 6);
  EXPECT_EQ(Slot(1), (OutlinePoints{{100, 240}, {170, 240}, {170, 160}, {100, 160}, {100, 240}}));
  EXPECT_EQ(Slot(2), (OutlinePoints{{190, 240}, {300, 240}, {300, 160}, {190, 160}, {190, 240}}));
  EXPECT_EQ(Slot(3), (OutlinePoints{{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}}));
  EXPECT_EQ(s.TagBox[4], 1);
  EXPECT_EQ(s.TagBox[5], 1);
  SaveShot(Ref()->grabImage(true), "drawing_flc_zones.png");

  // The written file has the zones as its outlines 1 and 2.
  ASSERT_TRUE(form_->SauveDonArea(1, "a.don"));
  DataFileContent content;
  std::string message;
  ASSERT_EQ(ReadDataFile(d_ + "/a.don", content, &message), DataFileRead::Ok) << message;
  EXPECT_TRUE(content.body.flcDefined);
  EXPECT_EQ(content.body.xstrict, 180);
  EXPECT_EQ(content.body.ystrict, 200);
  ASSERT_EQ(content.body.outlines.size(), 3u);
  EXPECT_EQ(content.body.outlines[0].x, (std::vector<int32_t>{100, 170, 170, 100, 100}));
  EXPECT_EQ(content.body.outlines[1].x, (std::vector<int32_t>{190, 300, 300, 190, 190}));
  EXPECT_EQ(content.body.outlines[1].y, (std::vector<int32_t>{240, 240, 160, 160, 240}));
  EXPECT_EQ(content.body.outlines[2].x.front(), 20);
  ASSERT_EQ(content.body.gauges.size(), 1u);
}

TEST_F(DrawingTest, AToolClickLeavesTheBandAPlainBand) {
  Slot7(0);
  Drag(100, 200, 300, 200);
  ASSERT_NE(form_->FlcBandPending, 0);
  Hover(180, 260);
  ASSERT_TRUE(form_->Line1->isVisible());
  Tool("rectangle");
  EXPECT_EQ(form_->FlcBandPending, 0);
  EXPECT_FALSE(form_->Line1->isVisible());
  Hover(180, 250);
  EXPECT_FALSE(form_->Line1->isVisible());
  EXPECT_EQ(State().NbOutline, 2);
  EXPECT_EQ(State().FlcDefined, 0);
}

TEST_F(DrawingTest, ABandWaitingForItsCutIsDroppedByALoadedSetAndByErasingTheAreas) {
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/r-aoi.ini", "[OUTLINES]\r\n  Number=1\r\n  Nbox1=5\r\n"
                                                     "  x1-1=20\r\n  y1-1=20\r\n  x1-2=380\r\n  y1-2=20\r\n"
                                                     "  x1-3=380\r\n  y1-3=280\r\n  x1-4=20\r\n  y1-4=280\r\n"
                                                     "  x1-5=20\r\n  y1-5=20\r\n"));
  // A listed name for the name box's Delete key.
  form_->Combo1->setEditText("listed");
  form_->StoreAOISet();
  ASSERT_EQ(form_->Combo1->count(), 1);
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"a set loaded", [this] { form_->LecAOI("r"); }},
      {"the name box's Delete key",
       [this] {
         form_->Combo1->setCurrentIndex(0);
         QTest::keyClick(form_->Combo1->lineEdit(), Qt::Key_Delete);
       }},
      {"trash", [this] { Tool("trash"); }},
      {"another tool", [this] { Tool("trait"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tool("trash");
    Slot7(0);
    Drag(100, 200, 300, 200);
    ASSERT_NE(form_->FlcBandPending, 0);
    Hover(180, 260);
    ASSERT_TRUE(form_->Line1->isVisible());
    c.act();
    EXPECT_EQ(form_->FlcBandPending, 0);
    EXPECT_FALSE(form_->Line1->isVisible());
    // The next click cuts nothing: the outlines stay as they are.
    const int32_t outlines = State().NbOutline;
    const OutlinePoints first = Slot(1);
    Click(180, 100);
    EXPECT_EQ(State().NbOutline, outlines);
    EXPECT_EQ(Slot(1), first);
    EXPECT_EQ(State().FlcDefined, 0);
  }
}

TEST_F(DrawingTest, CrackMakesItsCircleAndBandAndOpensTheMaterialTab) {
  Slot7(1);
  EXPECT_TRUE(form_->CrackTool);
  Press(200, 200);
  DragTo(210, 205);
  EXPECT_TRUE(form_->Shape2->isVisible());
  DragTo(260, 280);
  EXPECT_DOUBLE_EQ(form_->Shape2->left(), 100);
  EXPECT_DOUBLE_EQ(form_->Shape2->width(), 200);
  SaveShot(Ref()->grabImage(true), "drawing_crack_rubber_band.png");
  Release(260, 280);
  const WorkbenchState& s = State();
  ASSERT_EQ(s.NbOutline, 3);
  const OutlinePoints circle = Slot(1);
  ASSERT_EQ(circle.size(), 25u);
  EXPECT_EQ(circle[0], (OutlinePoint{300, 200}));
  EXPECT_EQ(circle[1], (OutlinePoint{297, 226}));
  EXPECT_EQ(Slot(2), BandOutline(200, 200, 260, 280, 30));
  EXPECT_NE(s.FissureDefined, 0);
  EXPECT_EQ(s.XFissureArr, 200);
  EXPECT_EQ(s.YFissureArr, 200);
  EXPECT_EQ(s.XFissureDep, 260);
  EXPECT_EQ(s.YFissureDep, 280);
  EXPECT_EQ(s.RayonFissure, 100);
  EXPECT_EQ(ParamWindow()->SSTab1()->currentIndex(), 2);
  EXPECT_FALSE(form_->Shape2->isVisible());
  ASSERT_TRUE(form_->SauveDonArea(1, "a.don"));
  DataFileContent content;
  std::string message;
  ASSERT_EQ(ReadDataFile(d_ + "/a.don", content, &message), DataFileRead::Ok) << message;
  EXPECT_TRUE(content.body.fissureDefined);
  EXPECT_EQ(content.body.xFissureArr, 200);
  EXPECT_EQ(content.body.yFissureDep, 280);
  EXPECT_EQ(content.body.rayonFissure, 100);
  ASSERT_EQ(content.body.outlines.size(), 2u);
  EXPECT_EQ(content.body.outlines[0].nbox, 25);
  EXPECT_EQ(content.body.outlines[1].x.front(), Slot(2).front().x);

  // Shorter than two grid steps: nothing.
  Drag(50, 50, 69, 50);
  EXPECT_EQ(s.NbOutline, 3);
  Drag(50, 50, 70, 50);
  EXPECT_EQ(s.NbOutline, 5);
}

TEST_F(DrawingTest, FreeHandClosesNearItsFirstPointWithTheHint) {
  Tool("libre");
  Click(50, 50);
  Click(150, 50);
  // Too few points to close: the click is refused with a message.
  Click(53, 52);
  EXPECT_EQ(LastMessage(), "A shape needs at least 3 points before it can be closed.");
  EXPECT_EQ(State().Nbox[1], 2);
  Click(150, 150);
  Hover(100, 100);
  EXPECT_FALSE(form_->Shape1->isVisible());
  Hover(55, 47);
  ASSERT_TRUE(form_->Shape1->isVisible());
  EXPECT_EQ(form_->Shape1->left(), 45);
  EXPECT_EQ(form_->Shape1->top(), 45);
  EXPECT_EQ(form_->Shape1->width(), 10);
  SaveShot(Ref()->grabImage(true), "drawing_free_hand_hint.png");
  Press(55, 47);
  Release(55, 47);
  ASSERT_EQ(State().NbOutline, 2);
  EXPECT_EQ(Slot(1), (OutlinePoints{{50, 50}, {150, 50}, {150, 150}, {50, 50}}));
  EXPECT_GT(State().NbPat, 0);

  // The next outline starts afresh in slot 2: a first click near what that
  // slot's point 1 held before closes nothing.
  State().OutlineX[2][1] = 250;
  State().OutlineY[2][1] = 250;
  Click(252, 251);
  EXPECT_EQ(State().Nbox[2], 1);
  EXPECT_EQ(State().NbOutline, 2);
  Click(350, 250);
  Click(60, 50);  // one grid step from (50, 50) of the first outline: just a point
  EXPECT_EQ(State().Nbox[2], 3);
  EXPECT_EQ(State().NbOutline, 2);
}

TEST_F(DrawingTest, FreeHandClosesAtFiftyPointsWithItsMessage) {
  Tool("libre");
  for (int i = 0; i < kMaxOutlinePoint; ++i) Click(20 + 7 * i, 100 + (i % 2) * 50);
  ASSERT_EQ(State().Nbox[1], kMaxOutlinePoint);
  EXPECT_EQ(State().NbOutline, 1);
  EXPECT_TRUE(dialogs_.messages.empty());
  Click(380, 280);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Only 50 points could be used for the shape");
  EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Information);
  EXPECT_EQ(State().Nbox[1], kMaxOutlinePoint);
  EXPECT_EQ(Slot(1).back(), (OutlinePoint{20, 100}));
  EXPECT_EQ(State().NbOutline, 2);
}

TEST_F(DrawingTest, AFullOutlineTableRefusesEveryNewItemWithAMessage) {
  WorkbenchState& s = State();
  for (int i = 0; i < kMaxOutline - 1; ++i) AddRectangle(5 + i, 5, 15 + i, 15);
  const std::string one = OutlineRoomMessage(1), two = OutlineRoomMessage(2);
  // One slot left: a forming-limit band needs two, a crack too, a long gauge two boxes.
  Slot7(0);
  Drag(100, 200, 300, 200);
  EXPECT_EQ(LastMessage().toStdString(), two);
  EXPECT_EQ(form_->FlcBandPending, 0);
  Slot7(1);
  Drag(200, 200, 260, 280);
  EXPECT_EQ(LastMessage().toStdString(), two);
  EXPECT_EQ(s.FissureDefined, 0);
  Tool("jauge");
  Drag(100, 250, 200, 250);
  EXPECT_EQ(LastMessage().toStdString(), two);
  EXPECT_EQ(form_->JaugeCtrl1->NbJauge(), 0);
  EXPECT_EQ(s.NbOutline, kMaxOutline);
  // The last slot takes a rectangle; then nothing more fits.
  Tool("rectangle");
  Drag(100, 100, 200, 200);
  EXPECT_EQ(s.NbOutline, kMaxOutline + 1);
  const std::size_t told = dialogs_.messages.size();
  Drag(100, 100, 200, 200);
  ASSERT_EQ(dialogs_.messages.size(), told + 1);
  EXPECT_EQ(LastMessage().toStdString(), one);
  Tool("trait");
  Drag(100, 100, 200, 200);
  EXPECT_EQ(LastMessage().toStdString(), one);
  Tool("libre");
  Click(100, 100);
  EXPECT_EQ(LastMessage().toStdString(), one);
  EXPECT_EQ(dialogs_.messages.size(), told + 3);
  EXPECT_EQ(s.NbOutline, kMaxOutline + 1);
}

TEST_F(DrawingTest, CtrlRightDragZoomsAboutTheCentreWithinItsBounds) {
  PictureBox* view = Ref();
  const double upp = view->scaleY(1, vq::ScaleMode::Pixels, vq::ScaleMode::User);
  ASSERT_EQ(upp, 1.0);
  const double cx = view->scaleLeft() + view->scaleWidth() / 2, cy = view->scaleTop() + view->scaleHeight() / 2;
  Press(200, 200, Qt::RightButton, Qt::ControlModifier);
  ASSERT_TRUE(form_->MireZoomRef->isVisible());
  EXPECT_EQ(form_->MireZoomRef->width(), 128);
  DragTo(200, 50, Qt::ControlModifier);
  DragTo(200, -100, Qt::ControlModifier);  // 300 screen pixels up
  EXPECT_DOUBLE_EQ(form_->RefGesture.gain(), 2.0);
  EXPECT_DOUBLE_EQ(form_->MireZoomRef->width(), 256);
  SaveShot(view->grabImage(true), "drawing_zoom_square.png");
  const QImage before = view->grabImage(false);
  Release(200, -100, Qt::RightButton, Qt::ControlModifier);
  EXPECT_FALSE(form_->MireZoomRef->isVisible());
  EXPECT_DOUBLE_EQ(form_->RefZoom, 2.0);
  EXPECT_DOUBLE_EQ(form_->RefGesture.gain(), 1.0);
  EXPECT_DOUBLE_EQ(view->scaleWidth(), 400);
  EXPECT_DOUBLE_EQ(view->scaleLeft() + view->scaleWidth() / 2, cx);
  EXPECT_DOUBLE_EQ(view->scaleTop() + view->scaleHeight() / 2, cy);
  EXPECT_NE(view->grabImage(false), before);
  SaveShot(view->grabImage(true), "drawing_zoomed_view.png");

  // A Ctrl + right release without its press applies nothing.
  const double left = view->scaleLeft();
  Release(100, 100, Qt::RightButton, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form_->RefZoom, 2.0);
  EXPECT_DOUBLE_EQ(view->scaleLeft(), left);
  // A press without Ctrl, then a release with it: no gesture either.
  Press(100, 100, Qt::RightButton);
  Release(100, 100, Qt::RightButton, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form_->RefZoom, 2.0);

  // Repeated gestures stop at 64 and at 0.01.
  for (int i = 0; i < 4; ++i) {
    Press(200, 200, Qt::RightButton, Qt::ControlModifier);
    DragTo(200, 200 - 1500 * view->scaleY(1, vq::ScaleMode::Pixels, vq::ScaleMode::User), Qt::ControlModifier);
    Release(200, 0, Qt::RightButton, Qt::ControlModifier);
  }
  EXPECT_DOUBLE_EQ(form_->RefZoom, vq::wb::kMaxViewZoom);
  for (int i = 0; i < 5; ++i) {
    Press(200, 200, Qt::RightButton, Qt::ControlModifier);
    DragTo(200, 200 + 900 * view->scaleY(1, vq::ScaleMode::Pixels, vq::ScaleMode::User), Qt::ControlModifier);
    Release(200, 0, Qt::RightButton, Qt::ControlModifier);
    EXPECT_GE(form_->RefZoom, vq::wb::kMinViewZoom);
  }
  EXPECT_DOUBLE_EQ(form_->RefZoom, vq::wb::kMinViewZoom);
  EXPECT_EQ(State().NbOutline, 1);  // no tool acted meanwhile

  // On the deformed view the gain follows the drag, but the square stays as
  // the press left it.
  Press(200, 200, Qt::RightButton, Qt::ControlModifier, Def());
  ASSERT_TRUE(form_->MireZoomDef->isVisible());
  const QRectF pressed(form_->MireZoomDef->x1(), form_->MireZoomDef->y1(), form_->MireZoomDef->width(),
                       form_->MireZoomDef->height());
  DragTo(200, 50, Qt::ControlModifier, Def());
  DragTo(200, -100, Qt::ControlModifier, Def());
  EXPECT_DOUBLE_EQ(form_->DefGesture.gain(), 2.0);
  EXPECT_TRUE(form_->MireZoomDef->isVisible());
  EXPECT_EQ(QRectF(form_->MireZoomDef->x1(), form_->MireZoomDef->y1(), form_->MireZoomDef->width(),
                   form_->MireZoomDef->height()),
            pressed);
  Release(200, -100, Qt::RightButton, Qt::ControlModifier, Def());
  EXPECT_DOUBLE_EQ(form_->DefZoom, 2.0);
}

TEST_F(DrawingTest, CtrlLeftDragPansBothViews) {
  Tool("rectangle");  // a tool is chosen: the Ctrl drag still only pans
  for (PictureBox* view : {Ref(), Def()}) {
    SCOPED_TRACE(view->objectName().toStdString());
    const double left = view->scaleLeft(), top = view->scaleTop();
    Press(100, 100, Qt::LeftButton, Qt::ControlModifier, view);
    vq::Overlay* square = view == Ref() ? form_->MireZoomRef : form_->MireZoomDef;
    ASSERT_TRUE(square->isVisible());
    DragTo(130, 80, Qt::ControlModifier, view);
    EXPECT_DOUBLE_EQ(square->left(), 130 - 64);
    Release(130, 80, Qt::LeftButton, Qt::ControlModifier, view);
    EXPECT_FALSE(square->isVisible());
    EXPECT_DOUBLE_EQ(view->scaleLeft(), left - 30);
    EXPECT_DOUBLE_EQ(view->scaleTop(), top + 20);
  }
  EXPECT_EQ(State().NbOutline, 1);
  // The deformed view zooms too, with its own factor.
  Press(200, 150, Qt::RightButton, Qt::ControlModifier, Def());
  DragTo(200, 0, Qt::ControlModifier, Def());
  Release(200, 0, Qt::RightButton, Qt::ControlModifier, Def());
  EXPECT_DOUBLE_EQ(form_->DefZoom, 1.5);
  EXPECT_DOUBLE_EQ(form_->RefZoom, 1.0);
}
