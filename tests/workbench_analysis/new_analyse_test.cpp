// The analysis window on synthetic results: what opening it builds, the
// first load on its timer, the quantity and step lists, the colour scale
// (bar, read-out, typed limits, range options), the user axes, the layout,
// gauges and forming-limit files read again, and the open from the main
// window's "Analyse".
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <set>

#include <sys/stat.h>

#include "analysis_fixture.h"
#include "fifo_watchdog.h"
#include "grey_bmp.h"
#include "test_files.h"
#include "core/main_form.h"
#include "core/shared_routines.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "main_window.h"
#include "number_format.h"
#include "results/analysis_quantities.h"
#include "results/field_sampling.h"
#include "results/results_windows.h"
#include "results/strain_ranges.h"
#include "text_file_opener.h"
#include "tools/tools_windows.h"

namespace analysis_test {
namespace {

void PressOn(QWidget* w, Qt::MouseButton button, QPoint at) {
  QTest::mousePress(w, button, Qt::NoModifier, at);
}
void DragTo(QWidget* w, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}
void ReleaseOn(QWidget* w, Qt::MouseButton button, QPoint at) {
  QTest::mouseRelease(w, button, Qt::NoModifier, at);
}
// Chooses entry `index` of a list as a user does.
void Pick(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}
QColor Pixel(const vq::PictureBox* box, int x, int y) { return box->image().pixelColor(x, y); }
// True when a pixel within one of (x, y) has the colour (lines fall on
// either side of a half-pixel centre).
bool ColourNear(const vq::PictureBox* box, double x, double y, const QColor& colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (Pixel(box, int(x) + dx, int(y) + dy) == colour) return true;
  return false;
}

TEST_F(AnalysisTest, OpeningBuildsTheFrameAndTheTimerLoadsTheFirstResult) {
  NewAnalyse& w = Open(Result("single.res"), FirstLoad::NotAwaited);
  const WorkbenchState& s = State();
  // Before the timer: nothing read, nothing drawn.
  EXPECT_TRUE(s.DataFilePath.empty());
  ASSERT_TRUE(w.Timer1->isActive());
  EXPECT_TRUE(w.Timer1->isSingleShot());
  EXPECT_EQ(w.Timer1->interval(), 500);
  EXPECT_EQ(w.LoadCount, 0);
  EXPECT_EQ(s.DisplayCode, CodeU);
  EXPECT_EQ(w.Combo2->count(), 21);
  EXPECT_EQ(w.Combo2->currentText(), "1 displacement");
  EXPECT_EQ(w.SmoothCombo->currentText(), "2");
  EXPECT_EQ(w.SmoothCombo->count(), 8);
  EXPECT_EQ(w.VScroll1->value(), 50);
  EXPECT_EQ(s.NbColorLevels, 50);
  EXPECT_EQ(w.Combo4->count(), 1);
  EXPECT_EQ(w.Combo4->itemText(0), "single.res");

  // The toolbar's 22 slots, their keys and states for a single file.
  ASSERT_EQ(w.Toolbar1->count(), 22);
  namespace ak = analysis_key;
  const char* keys[22] = {ak::kParametre, "",         ak::kClf,          ak::kPoint,  ak::kTrait,    ak::kRectangle,
                          ak::kSlider,    ak::kJauge, ak::kRosette,      "",          ak::kCombo1,   ak::kSaveAos,
                          "",             ak::kInitial, ak::kPreviousFile, ak::kCombo4, ak::kNextFile, ak::kFinal,
                          ak::kRun,       "",         ak::kFilm,         ak::kFilm2};
  for (int i = 1; i <= 22; ++i) EXPECT_EQ(w.Toolbar1->button(i).key(), keys[i - 1]) << i;
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kCombo1).placeholderWidth(), 150);
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kCombo4).placeholderWidth(), 200);
  EXPECT_EQ(w.Toolbar1->placeholderWidget(w.Toolbar1->indexOf(analysis_key::kCombo4)), w.Combo4);
  EXPECT_EQ(w.Toolbar1->button(analysis_key::kPoint).toolTip(), "Picking of one point");
  for (const char* key : {ak::kSaveAos, ak::kInitial, ak::kPreviousFile, ak::kNextFile, ak::kFinal, ak::kFilm2})
    EXPECT_FALSE(w.Toolbar1->button(key).enabled()) << key;
  for (const char* key : {ak::kParametre, ak::kClf, ak::kRosette, ak::kRun, ak::kFilm})
    EXPECT_TRUE(w.Toolbar1->button(key).enabled()) << key;
  EXPECT_FALSE(w.OptionMinMax[1]->isEnabled());

  // The panels: toolbar 28 high, options 152 wide on the right, scale 71
  // high at the bottom, a 30-pixel graph strip beside the picture.
  EXPECT_EQ(w.CadreMenu->geometry(), QRect(1000 - 152, 28, 152, 700 - 28));
  EXPECT_EQ(w.CadreIso->geometry(), QRect(0, 700 - 71, 1000 - 152, 71));
  EXPECT_EQ(w.PicAna->geometry(), QRect(0, 28, 1000 - 152 - 30, 700 - 71 - 28));
  EXPECT_EQ(w.GrapheAna->geometry(), QRect(1000 - 152 - 30, 28, 30, 700 - 71 - 28));
  EXPECT_EQ(w.Repere->geometry(), QRect(0, 0, 65, 65));
  EXPECT_EQ(w.IsoPic->size(), QSize(309, 27));
  EXPECT_EQ(w.Combo4->width(), 200);

  ASSERT_TRUE(WaitFor([&] { return w.LoadCount == 1 && w.RefreshCount >= 1; }));
  EXPECT_FALSE(w.Timer1->isActive());
  EXPECT_EQ(fs::path(s.DataFilePath).filename(), "single.res");
  EXPECT_DOUBLE_EQ(s.ViewZoom, 0.8);
  EXPECT_EQ(w.Label1->text(), " ref.bmp (200x160)");
  EXPECT_EQ(w.Titre->text().toStdString(), "1 displacement in " + s.UnitNameX);
  EXPECT_TRUE(w.PicAna->isEnabled());
  // The picture is drawn: the field's colours cover the pattern region.
  const QColor centre = Pixel(w.PicAna, w.PicAna->width() / 2, w.PicAna->height() / 2);
  EXPECT_NE(centre, QColor(255, 255, 192));
  // The title label is as wide as its text needs and centred on the top edge.
  EXPECT_GE(w.Label1->width(), w.Label1->fontMetrics().horizontalAdvance(w.Label1->text()));
  EXPECT_NEAR(w.Label1->x() + w.Label1->width() / 2.0, w.PicAna->width() / 2.0, 1.0);
  EXPECT_EQ(w.Command1->geometry().bottomRight(), QPoint(w.PicAna->width() - 1, w.PicAna->height() - 1));
  Screenshot("single_u");
}

TEST_F(AnalysisTest, TheQuantityListChangesTheDisplayedQuantity) {
  NewAnalyse& w = Open(Result("field.res"));
  WorkbenchState& s = State();
  for (int i = 0; i < kQuantityEntryCount; ++i) {
    const QuantityEntry& e = QuantityEntries()[static_cast<std::size_t>(i)];
    if (e.displayCode < 0 || e.displayCode == CodeFlcDiagram || e.displayCode == CodeFlcDetermination) continue;
    SCOPED_TRACE(e.text);
    const int before = w.RefreshCount;
    Pick(w.Combo2, i);
    EXPECT_EQ(s.DisplayCode, e.displayCode);
    EXPECT_EQ(w.RefreshCount, before + 1);
    EXPECT_EQ(w.Amplification->isEnabled(), e.amplification);
    EXPECT_EQ(w.SubMeanCheck->isEnabled(), e.subtractMean);
    EXPECT_TRUE(w.Titre->text().startsWith(QString::fromStdString(s.QuantityName[e.displayCode])));
    Screenshot("quantity_" + std::to_string(i));
  }
  // A separator redraws the same quantity.
  Pick(w.Combo2, 9);
  const int before = w.RefreshCount;
  Pick(w.Combo2, 5);
  EXPECT_EQ(s.DisplayCode, CodeE11);
  EXPECT_EQ(w.RefreshCount, before + 1);
  // The forming-limit determination needs a forming-limit zone in the file.
  Pick(w.Combo2, 16);
  EXPECT_EQ(s.DisplayCode, CodeE11);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Sorry this option is not available with this results file");
  EXPECT_EQ(w.RefreshCount, before + 1);  // refused: not redrawn
  // The list and the title name the quantity shown.
  EXPECT_EQ(w.Combo2->currentIndex(), QuantityEntryOf(CodeE11));
  EXPECT_TRUE(w.Titre->text().startsWith(QString::fromStdString(s.QuantityName[CodeE11])))
      << w.Titre->text().toStdString();
  // Picking ends with a new quantity, except the forming-limit line tool.
  s.PickMode = 3;
  Pick(w.Combo2, 0);
  EXPECT_EQ(s.PickMode, kNoPick);
  s.PickMode = -1;
  Pick(w.Combo2, 1);
  EXPECT_EQ(s.PickMode, -1);
}

// The amplification factor and its "x" follow the mesh and vector drawings;
// with the map switched off they stay in view for the deformed mesh only.
TEST_F(AnalysisTest, TheAmplificationFactorShowsForTheMeshAlsoWithoutTheMap) {
  NewAnalyse& w = Open(Result("field.res"));
  struct Step {
    int32_t code;
    bool mapShown;
    bool factorShown;
  };
  const Step steps[] = {{CodeMesh, true, true},   {CodeMesh, false, true}, {CodeVectors, false, false},
                        {CodeVectors, true, true}, {CodeU, true, false},   {CodeMesh, false, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.code) + (step.mapShown ? " map" : " no map"));
    if (w.ShowIsoCheck->isChecked() != step.mapShown) QTest::mouseClick(w.ShowIsoCheck, Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_EQ(w.ShowIsoCheck->isChecked(), step.mapShown);
    Pick(w.Combo2, QuantityEntryOf(step.code));
    EXPECT_EQ(w.TextMagni->isVisible(), step.factorShown);
    EXPECT_EQ(w.LabMul->isVisible(), step.factorShown);
  }
}

TEST_F(AnalysisTest, TheStepListMovesThroughTheSequence) {
  for (int k = 0; k < 3; ++k) Result("step" + std::to_string(k) + ".res", 0.01, -0.005, 2.0 * k);
  NewAnalyse& w = Open(Sequence("run.seq", {"step0.don", "step1.don", "step2.don"}));
  WorkbenchState& s = State();
  ASSERT_EQ(w.Combo4->count(), 3);
  EXPECT_EQ(w.Combo4->itemText(2), "step2.res");
  for (const char* key : {analysis_key::kInitial, analysis_key::kPreviousFile, analysis_key::kNextFile,
                          analysis_key::kFinal, analysis_key::kFilm2})
    EXPECT_TRUE(w.Toolbar1->button(key).enabled()) << key;
  EXPECT_TRUE(w.OptionMinMax[1]->isEnabled());
  EXPECT_NEAR(DonneIso(100, 80, CodeU, false), 0.0, 1e-6);

  Pick(w.Combo4, 2);
  EXPECT_EQ(s.StepIndex, 3);
  EXPECT_EQ(fs::path(s.DataFilePath).filename(), "step2.res");
  EXPECT_NEAR(DonneIso(100, 80, CodeU, false), 4.0, 1e-6);
  EXPECT_EQ(w.Combo4->currentIndex(), 2);
  Screenshot("step3");

  // The navigation buttons go through the same load.
  w.Toolbar1->click(w.Toolbar1->indexOf(analysis_key::kPreviousFile));
  EXPECT_EQ(s.StepIndex, 2);
  EXPECT_EQ(w.Combo4->currentIndex(), 1);
  EXPECT_NEAR(DonneIso(100, 80, CodeU, false), 2.0, 1e-6);
  w.Toolbar1->click(w.Toolbar1->indexOf(analysis_key::kInitial));
  EXPECT_EQ(s.StepIndex, 1);

  // Without "Keep Min-Max" every step shows the whole view again; with it
  // the view stays.
  s.ViewZoom = 2.0;
  Pick(w.Combo4, 1);
  EXPECT_DOUBLE_EQ(s.ViewZoom, 0.8);
  w.OptionMinMax[1]->click();
  EXPECT_EQ(s.KeepMinMax, -1);
  s.ViewZoom = 2.0;
  const MinMaxPair kept = s.MinMaxTable[MinMaxPairOf(CodeU)];
  Pick(w.Combo4, 2);
  EXPECT_DOUBLE_EQ(s.ViewZoom, 2.0);
  EXPECT_DOUBLE_EQ(s.MinMaxTable[MinMaxPairOf(CodeU)].Max, kept.Max);

  // "Edit" opens the displayed result file with the desktop's text handler.
  QString opened;
  vq::SetTextFileOpener([&](const QString& path) {
    opened = path;
    return true;
  });
  w.EditButton->click();
  vq::SetTextFileOpener({});
  EXPECT_EQ(fs::path(opened.toStdString()).filename(), "step2.res");
}

// Where no program opens the result file, the edit button says so, in the
// words of the input-data window and the job queue.
TEST_F(AnalysisTest, TheEditButtonSaysWhenNoProgramOpensTheResultFile) {
  Result("step0.res");
  Result("step1.res");
  NewAnalyse& w = Open(Sequence("run.seq", {"step0.don", "step1.don"}));
  Pick(w.Combo4, 1);
  const std::string shown = State().SeqFilePath[2];
  ASSERT_EQ(fs::path(shown).filename(), "step1.res");
  QStringList asked;
  vq::SetTextFileOpener([&](const QString& path) {
    asked << path;
    return false;  // no program takes the file
  });
  ASSERT_TRUE(w.EditButton->isVisible());
  QTest::mouseClick(w.EditButton, Qt::LeftButton);
  vq::SetTextFileOpener({});
  EXPECT_EQ(asked, QStringList{QString::fromStdString(shown)});
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, QString::fromStdString("Can't open " + shown + " in the text editor"));
  EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
  EXPECT_EQ(dialogs_.messages[0].buttons, vq::MsgButtons::Ok);
}

// The engine writes a result's name in lower case, the sequence keeps the
// user's spelling of the data file: "Edit" opens the file the engine wrote,
// as every reader of the result finds it, and where the name matches two
// files of the folder it opens neither and says why.
TEST_F(AnalysisTest, TheEditButtonOpensTheResultFileTheEngineWrote) {
  const struct {
    const char* what;
    std::vector<std::string> alsoThere;  // made once the result is shown
    std::string opened;                  // empty: none
    std::string told;
  } cases[] = {
      {"the engine's lower-case name", {}, "specimen_a.res", ""},
      {"two files that match the name",
       {"SPECIMEN_A.RES"},
       "",
       "it names no file, and two different files of its folder, SPECIMEN_A.RES and specimen_a.res, match it "
       "without regard to letter case (rename one of the two files)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& other : {"specimen_a.res", "SPECIMEN_A.RES"}) fs::remove(dir_ / other);
    Result("specimen_a.res");
    NewAnalyse& w = Open(Sequence("run.seq", {"Specimen_A.don"}));
    const std::string named = State().SeqFilePath[1];
    ASSERT_EQ(fs::path(named).filename(), "Specimen_A.res");
    for (const std::string& other : c.alsoThere) fs::copy_file(dir_ / "specimen_a.res", dir_ / other);
    QStringList asked;
    vq::SetTextFileOpener([&](const QString& path) {
      asked << path;
      return true;
    });
    dialogs_.messages.clear();
    QTest::mouseClick(w.EditButton, Qt::LeftButton);
    vq::SetTextFileOpener({});
    EXPECT_EQ(asked.join('\n').toStdString(), c.opened.empty() ? "" : (dir_ / c.opened).string());
    if (c.told.empty()) {
      EXPECT_TRUE(dialogs_.messages.empty());
    } else {
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].text.toStdString(), "Can't open " + named + " in the text editor: " + c.told);
      EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
    }
  }
}

// The pictures of a result are handed to Qt only once the engine's reader
// finds them whole: a FIFO is never opened (the load does not wait for a
// writer), a BMP cut to 6 of its rows is not drawn from memory it does not
// hold. Such a picture, or one that is not there, cannot be read: a step to
// its result says so by the picture's file, and the window shows no picture
// that the result does not name: its holder is empty (not left with the
// file before's), the map is drawn without a picture under it, and the
// title names the picture without a size. A step back shows the pictures
// again. In the main window at 800 x 600, as the user steps.
TEST_F(AnalysisTest, APictureThatCannotBeReadIsSaidAndNoOtherShowsInItsPlace) {
  const vq::GreyPicture small = vqtest::MakeSpeckle(64, 48, 3);
  const std::string whole = vqtest::EncodeGreyBmp(small);
  {
    std::ofstream cut(dir_ / "cut.bmp", std::ios::binary);
    cut << whole.substr(0, 1078 + 64 * 6);
  }
  ASSERT_EQ(::mkfifo((dir_ / "pipe.bmp").c_str(), 0600), 0);
  vq::test::FifoWatchdog watchdog((dir_ / "pipe.bmp").string());
  Result("step0.res");
  const struct {
    const char* name;
    const char* ref;
    const char* def;
    bool defRead;
  } steps[] = {{"step1.res", "pipe.bmp", "cut.bmp", false},
               {"step2.res", "cut.bmp", "pipe.bmp", false},
               {"step3.res", "missing.bmp", "def.bmp", true}};
  for (const auto& step : steps) {
    std::string text = vq::test::ReadBytes(Result(step.name));
    text.replace(text.find("PicRef=ref.bmp"), 14, std::string("PicRef=") + step.ref);
    text.replace(text.find("PicDef=def.bmp"), 14, std::string("PicDef=") + step.def);
    std::ofstream(dir_ / step.name, std::ios::binary) << text;
  }
  const fs::path seq = Sequence("run.seq", {"step0.don", "step1.don", "step2.don", "step3.don"});
  StartFolder();
  RegisterResultsWindows();
  {
    MDIForm1 form;
    ASSERT_TRUE(vq::test::StartMainWindow(form, {.size = QSize(800, 600)}));
    NewAnalyse* w = AnalyseFrom(form, seq);
    ASSERT_NE(w, nullptr);
    const QImage def = w->PicAnaTemp2->picture();
    ASSERT_EQ(w->PicAnaTemp->picture().size(), QSize(200, 160));
    ASSERT_EQ(w->Label1->text(), " ref.bmp (200x160)");
    // The grey levels of the speckle under the map: a picture shows.
    const auto greyLevels = [w] {
      std::set<int> levels;
      const QImage image = w->PicAna->image();
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c.red() == c.green() && c.green() == c.blue()) levels.insert(c.red());
        }
      return levels.size();
    };
    ASSERT_GT(greyLevels(), 50u);
    for (int index : {1, 2, 3}) {
      const auto& step = steps[index - 1];
      SCOPED_TRACE(step.name);
      const int loads = w->LoadCount, drawn = w->RefreshCount;
      const std::size_t said = dialogs_.messages.size();
      Pick(w->Combo4, index);
      ASSERT_TRUE(WaitFor([&] { return w->LoadCount == loads + 1 && w->RefreshCount > drawn; }));
      EXPECT_EQ(State().StepIndex, index + 1);
      // One message naming each picture that cannot be read.
      ASSERT_EQ(dialogs_.messages.size(), said + 1);
      const QString& text = dialogs_.messages.back().text;
      EXPECT_TRUE(text.startsWith(QString::fromStdString("The reference picture " + (dir_ / step.ref).string() +
                                                         " can't be read: "))) << text.toStdString();
      EXPECT_EQ(text.contains(QString::fromStdString("The deformed picture " + (dir_ / step.def).string() +
                                                     " can't be read: ")), !step.defRead) << text.toStdString();
      EXPECT_EQ(dialogs_.messages.back().icon, vq::MsgIcon::Warning);
      EXPECT_TRUE(w->PicAnaTemp->picture().isNull());
      EXPECT_EQ(w->PicAnaTemp2->picture().isNull(), !step.defRead);
      if (step.defRead) {
        EXPECT_TRUE(w->PicAnaTemp2->picture() == def);
      }
      EXPECT_EQ(w->Label1->text().toStdString(), std::string(" ") + step.ref);
      EXPECT_LT(greyLevels(), 5u) << "a picture shows under the map";
      if (index == 1) form.grab().save(QString::fromStdString((dir_ / "step_to_an_unreadable_picture.png").string()));
      EXPECT_FALSE(watchdog.tripped());
    }
    // Back to the first step: its pictures, its title with their size, no word.
    const std::size_t said = dialogs_.messages.size();
    const int drawn = w->RefreshCount;
    Pick(w->Combo4, 0);
    ASSERT_TRUE(WaitFor([&] { return State().StepIndex == 1 && w->RefreshCount > drawn; }));
    EXPECT_EQ(dialogs_.messages.size(), said);
    EXPECT_EQ(w->PicAnaTemp->picture().size(), QSize(200, 160));
    EXPECT_EQ(w->Label1->text(), " ref.bmp (200x160)");
    EXPECT_GT(greyLevels(), 50u);
    CloseWorkWindow(WorkWindow::Analysis);
  }
  UnregisterWorkWindow(WorkWindow::Analysis);
}

TEST_F(AnalysisTest, RangeOptionsAskBeforeLeavingKeptRanges) {
  Result("a.res");
  Result("b.res", 0.02);
  NewAnalyse& w = Open(Sequence("ab.seq", {"a.don", "b.don"}));
  WorkbenchState& s = State();
  MinMaxPair& u = s.MinMaxTable[MinMaxPairOf(CodeU)];
  const double computedMax = u.Max;

  w.OptionMinMax[1]->click();
  EXPECT_EQ(s.KeepMinMax, -1);
  EXPECT_TRUE(dialogs_.messages.empty());
  dialogs_.messageAnswers.push_back(vq::MsgResult::No);
  w.OptionMinMax[2]->click();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Do you really want to reinitialize min/max values  ?");
  EXPECT_EQ(dialogs_.messages[0].title, "WARNING");
  EXPECT_TRUE(w.OptionMinMax[1]->isChecked());
  EXPECT_TRUE(w.OptionMinMax[1]->isEnabled());
  EXPECT_EQ(s.KeepMinMax, -1);
  EXPECT_EQ(s.AutoMinMax, 0);
  EXPECT_EQ(dialogs_.messages.size(), 1u);  // asked once

  dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
  w.OptionMinMax[2]->click();
  EXPECT_EQ(s.KeepMinMax, 0);
  EXPECT_EQ(s.AutoMinMax, -1);

  // "Find Min-Max every time" puts the computed range back over a typed one.
  w.OptionMinMax[0]->click();
  u.Max = computedMax * 10;
  const int before = w.RefreshCount;
  w.OptionMinMax[0]->click();
  EXPECT_DOUBLE_EQ(u.Max, computedMax);
  EXPECT_EQ(w.RefreshCount, before + 1);
}

TEST_F(AnalysisTest, TheScaleReadsTheValueUnderTheMouse) {
  NewAnalyse& w = Open(Result("read.res"));
  WorkbenchState& s = State();
  s.DisplayCode = CodeU;
  s.UnitPX = 0.01;
  s.MinMaxTable[MinMaxPairOf(CodeU)] = {200, 0, 200, 0};
  const int width = w.IsoPic->width();
  PressOn(w.IsoPic, Qt::LeftButton, QPoint(0, 10));
  EXPECT_TRUE(w.Label3->isVisible());
  EXPECT_TRUE(w.Line2->isVisible());
  EXPECT_EQ(w.Label3->text(), "0.00E+0");
  EXPECT_GT(w.Label3->x(), 0);  // right of the line
  DragTo(w.IsoPic, QPoint(width - 1, 10));
  EXPECT_NEAR(s.LastScaleValue, 2.0 * (width - 1) / width, 1e-3);
  EXPECT_EQ(w.Label3->text(), QString::fromStdString(vq::FormatPattern(s.LastScaleValue, "0.00E+0")));
  EXPECT_LT(w.Label3->x() + w.Label3->width(), width);  // jumped left of the line at the end
  EXPECT_NEAR(w.Line2->x1(), w.IsoPic->fromPixelX(width - 1), 1.0);
  Screenshot("readout");
  ReleaseOn(w.IsoPic, Qt::LeftButton, QPoint(width - 1, 10));
  EXPECT_FALSE(w.Label3->isVisible());
  EXPECT_FALSE(w.Line2->isVisible());
  // The right button reads nothing.
  PressOn(w.IsoPic, Qt::RightButton, QPoint(100, 10));
  EXPECT_FALSE(w.Label3->isVisible());
  ReleaseOn(w.IsoPic, Qt::RightButton, QPoint(100, 10));
}

TEST_F(AnalysisTest, TheEndLabelsTakeNewLimits) {
  NewAnalyse& w = Open(Result("limits.res"));
  WorkbenchState& s = State();
  s.UnitPX = 0.5;
  s.LastScaleValue = 1.25;
  MinMaxPair& u = s.MinMaxTable[MinMaxPairOf(CodeU)];
  u = {4, -2, 4, -2};
  dialogs_.inputAnswers.push_back(QStringLiteral("5"));
  QTest::mouseClick(w.LabEchelle[4], Qt::LeftButton);
  ASSERT_EQ(dialogs_.inputs.size(), 1u);
  EXPECT_EQ(dialogs_.inputs[0].prompt, "Give a new maximum value");
  EXPECT_EQ(dialogs_.inputs[0].defaultText, " 1.25");
  EXPECT_DOUBLE_EQ(u.Max, 10);
  // Cancel keeps the limit.
  dialogs_.inputAnswers.push_back(std::nullopt);
  QTest::mouseClick(w.LabEchelle[0], Qt::LeftButton);
  EXPECT_EQ(dialogs_.inputs[1].prompt, "Give a new minimum value");
  EXPECT_DOUBLE_EQ(u.Min, -2);
  // A minimum not below the maximum is dropped; the field is redrawn all the same.
  int before = w.RefreshCount;
  dialogs_.inputAnswers.push_back(QStringLiteral("7"));
  QTest::mouseClick(w.LabEchelle[0], Qt::LeftButton);
  EXPECT_DOUBLE_EQ(u.Min, -2);
  EXPECT_EQ(w.RefreshCount, before + 1);
  // A middle label only redraws.
  before = w.RefreshCount;
  QTest::mouseClick(w.LabEchelle[2], Qt::LeftButton);
  EXPECT_EQ(dialogs_.inputs.size(), 3u);
  EXPECT_EQ(w.RefreshCount, before + 1);
}

TEST_F(AnalysisTest, TheColourBarShowsItsLevelsInTheChosenStyle) {
  NewAnalyse& w = Open(Result("bar.res"));
  WorkbenchState& s = State();
  w.VScroll1->setValue(3);
  EXPECT_EQ(s.NbColorLevels, 3);
  const int width = w.IsoPic->width(), mid = w.IsoPic->height() / 2;
  for (int band = 0; band < 3; ++band) {
    const int x = width * (2 * band + 1) / 6;
    EXPECT_EQ(Pixel(w.IsoPic, x, mid), vq::ColorFromRgbValue(ValueColor((band + 1) / 4.0, 0))) << band;
  }
  w.StyleColor[1]->click();
  EXPECT_EQ(s.ColorPalette, 1);
  const QColor grey = Pixel(w.IsoPic, width / 2, mid);
  EXPECT_EQ(grey.red(), grey.green());
  EXPECT_EQ(grey.green(), grey.blue());
  w.Deborde->click();
  EXPECT_EQ(s.ShowOutOfRange, -1);
  w.StyleColor[0]->click();
  w.VScroll1->setValue(50);
  Screenshot("bar_classical_50");
}

TEST_F(AnalysisTest, TheUserAxesGoBackToThePictureAxesWithoutReading) {
  NewAnalyse& w = Open(Result("axes.res", 0.02, 0.0));
  WorkbenchState& s = State();
  const double c = 65 / 2.0;
  // Axis 1 points right in red, axis 2 down in blue.
  EXPECT_TRUE(ColourNear(w.Repere, c + 12, c, QColor(255, 0, 0)));
  EXPECT_TRUE(ColourNear(w.Repere, c, c + 12, QColor(0, 0, 255)));

  // Axes turned by 45 degrees, the ranges in those axes.
  s.AxisAngle = M_PI / 4;
  s.AxisCos2 = 0;
  s.AxisSin2 = 1;
  MinMaxDeplacement();
  MinMaxDeformation();
  w.AfficheRepere();
  EXPECT_TRUE(ColourNear(w.Repere, c + 9, c + 9, QColor(255, 0, 0)));
  EXPECT_TRUE(ColourNear(w.Repere, c - 9, c + 9, QColor(0, 0, 255)));
  const double turnedE11 = s.MinMaxTable[MinMaxPairOf(CodeE11)].Max;

  // Cancel changes nothing.
  dialogs_.messageAnswers.push_back(vq::MsgResult::Cancel);
  PressOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  ReleaseOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  EXPECT_DOUBLE_EQ(s.AxisAngle, M_PI / 4);

  const int loads = w.LoadCount, redraws = w.RefreshCount;
  dialogs_.messageAnswers.push_back(vq::MsgResult::No);
  PressOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  ReleaseOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  EXPECT_EQ(dialogs_.messages.back().text, "Do you want to draw a new 1 axis on the picture ?");
  EXPECT_DOUBLE_EQ(s.AxisAngle, 0);
  EXPECT_DOUBLE_EQ(s.AxisCos2, 1);
  EXPECT_DOUBLE_EQ(s.AxisSin2, 0);
  EXPECT_EQ(s.AxisPickMode, 0);
  EXPECT_EQ(w.LoadCount, loads);  // not read again
  EXPECT_EQ(w.RefreshCount, redraws + 1);
  // u = 0.02 (x - 100): E11 along the picture's x is about 2 %, not the
  // turned value.
  EXPECT_NEAR(s.MinMaxTable[MinMaxPairOf(CodeE11)].Max, 100 * (0.02 + 0.0002), 0.01);
  EXPECT_GT(std::fabs(s.MinMaxTable[MinMaxPairOf(CodeE11)].Max - turnedE11), 0.1);
  EXPECT_TRUE(ColourNear(w.Repere, c + 12, c, QColor(255, 0, 0)));

  // Yes: the next drag draws axis 1.
  dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
  PressOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  ReleaseOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  EXPECT_EQ(s.AxisPickMode, -1);

  // Left clicks: white, then light yellow again.
  PressOn(w.Repere, Qt::LeftButton, QPoint(5, 5));
  ReleaseOn(w.Repere, Qt::LeftButton, QPoint(5, 5));
  EXPECT_EQ(w.PicAna->backColor(), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(w.Repere, 2, 2), QColor(255, 255, 255));
  PressOn(w.Repere, Qt::LeftButton, QPoint(5, 5));
  ReleaseOn(w.Repere, Qt::LeftButton, QPoint(5, 5));
  EXPECT_EQ(w.PicAna->backColor(), QColor(255, 255, 192));
  // "Show Reference" hides the symbol.
  w.ShowReference->click();
  EXPECT_FALSE(w.Repere->isVisible());
}

// After a load the view is at zoom 0.8 with 50 colour levels; the first of
// the two picture options is "on initial picture" and is chosen: the other
// shows the deformed picture and takes the picking tools away, the first
// gives them back; the zoom button toggles between the whole view and 0.8.
TEST_F(AnalysisTest, ALoadShowsTheInitialPictureAtZoomPointEightWithFiftyLevels) {
  NewAnalyse& w = Open(Result("own.res"));
  WorkbenchState& s = State();
  EXPECT_DOUBLE_EQ(s.ViewZoom, 0.8);
  EXPECT_EQ(s.NbColorLevels, 50);
  EXPECT_EQ(w.Option3[0]->text(), "on initial picture");
  EXPECT_EQ(w.Option3[1]->text(), "on final picture");
  EXPECT_TRUE(w.Option3[0]->isChecked());
  w.Option3[1]->click();
  EXPECT_EQ(s.OnInitialPicture, 0);
  EXPECT_EQ(w.Label1->text(), " def.bmp (200x160)");
  EXPECT_FALSE(w.Toolbar1->button(analysis_key::kPoint).enabled());
  w.Option3[0]->click();
  EXPECT_EQ(s.OnInitialPicture, -1);
  EXPECT_EQ(w.Label1->text(), " ref.bmp (200x160)");
  EXPECT_TRUE(w.Toolbar1->button(analysis_key::kPoint).enabled());
  // The zoom button toggles between the whole view and the view at 0.8.
  w.Command1->click();
  EXPECT_EQ(w.Command1->text(), "1:x");
  EXPECT_DOUBLE_EQ(s.ViewZoom, 1.0);
  w.Command1->click();
  EXPECT_EQ(w.Command1->text(), "1:1");
  EXPECT_DOUBLE_EQ(s.ViewZoom, 0.8);
}

// No division by zero and no endless loop: a window too small for its
// panels draws nothing and keeps working; the subdivision list only offers
// its entries.
TEST_F(AnalysisTest, ASizeOfNothingDrawsNothing) {
  NewAnalyse& w = Open(Result("small.res"));
  EXPECT_FALSE(w.SmoothCombo->isEditable());
  w.resize(100, 80);
  QApplication::processEvents();
  EXPECT_EQ(w.PicAna->width(), 0);
  EXPECT_TRUE(w.CadreMenu->isVisible());
  EXPECT_TRUE(w.CadreIso->isVisible());
  const int before = w.RefreshCount;
  w.PicAnaRefresh();
  Pick(w.Combo2, 3);  // the deformed mesh
  Pick(w.Combo2, 4);  // the vectors
  EXPECT_EQ(w.RefreshCount, before);
  w.resize(1000, 700);
  QApplication::processEvents();
  EXPECT_GT(w.RefreshCount, before);
  // With the graph panel open the picture takes a third of the room.
  State().GraphViewShown = -1;
  w.OnFormResize();
  EXPECT_EQ(w.PicAna->width(), (1000 - 152) / 3);
  EXPECT_EQ(w.GrapheAna->width(), 1000 - 152 - (1000 - 152) / 3);
}

// A change of the window's height alone that lowers the picture gives it
// its new height and puts the zoom button in its corner without drawing the
// picture again. A taller picture, whose lower band the drawing never
// covered, and a change of the width draw it once, as a fresh redraw.
TEST_F(AnalysisTest, AChangeOfHeightAloneDoesNotRedrawThePicture) {
  NewAnalyse& w = Open(Result("single.res"));
  QApplication::processEvents();
  const int before = w.RefreshCount;
  const QPointF mapped = w.PicAna->toPixel(120, 90);
  const QImage drawn = w.PicAna->image();
  w.resize(1000, 600);
  QApplication::processEvents();
  EXPECT_EQ(w.PicAna->size(), QSize(1000 - 152 - 30, 600 - 71 - 28));
  EXPECT_EQ(w.RefreshCount, before);
  EXPECT_EQ(w.Command1->geometry().bottomRight(), QPoint(w.PicAna->width() - 1, w.PicAna->height() - 1));
  // The picture drawn stays where it is: a point of the field is still
  // under the pixel it was drawn at.
  EXPECT_TRUE(w.PicAna->image() == drawn.copy(0, 0, w.PicAna->width(), w.PicAna->height()));
  EXPECT_NEAR(w.PicAna->toPixelX(120), mapped.x(), 1e-9);
  EXPECT_NEAR(w.PicAna->toPixelY(90), mapped.y(), 1e-9);

  const auto expectFreshRedraw = [&w] {
    const QImage shown = w.PicAna->image();
    const int count = w.RefreshCount;
    w.PicAnaRefresh();
    EXPECT_EQ(w.RefreshCount, count + 1);
    EXPECT_TRUE(shown == w.PicAna->image()) << "the picture is not a fresh redraw of its size";
  };
  struct Step {
    int width, height, redraws;
  };
  const Step steps[] = {{1000, 700, 1}, {1000, 760, 1}, {900, 760, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
    const int count = w.RefreshCount;
    w.resize(step.width, step.height);
    QApplication::processEvents();
    EXPECT_EQ(w.RefreshCount, count + step.redraws);
    expectFreshRedraw();
  }
}

// Reading the first file again keeps its gauges once; a new set has its own
// view span; a forming-limit file read again leaves the picking alone.
TEST_F(AnalysisTest, ReadingTheFirstFileAgainAddsNothingTwice) {
  Result("g1.res", 0.01, 0, 0,
         {"[GAGES]", "  Number=1", "  name1=J1", "  type1=0", "  xdep1=60", "  ydep1=60", "  xarr1=120", "  yarr1=60"});
  Result("g2.res", 0.02);
  State().PatXMax = 5000;  // a large result of an earlier set
  State().PatYMax = 5000;
  NewAnalyse& w = Open(Sequence("g.seq", {"g1.don", "g2.don"}));
  WorkbenchState& s = State();
  EXPECT_DOUBLE_EQ(s.ViewSpanX, 160);
  EXPECT_DOUBLE_EQ(s.ViewSpanY, 120);
  EXPECT_TRUE(dialogs_.messages.empty());  // one gauge: no question
  EXPECT_EQ(w.FirstFileGaugesAdded, 1);
  if (w.JaugeCtrl1) {
    EXPECT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  }
  Pick(w.Combo4, 1);
  Pick(w.Combo4, 0);
  dialogs_.messageAnswers.push_back(vq::MsgResult::No);
  PressOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  ReleaseOn(w.Repere, Qt::RightButton, QPoint(10, 10));
  EXPECT_EQ(w.FirstFileGaugesAdded, 1);
  if (w.JaugeCtrl1) {
    EXPECT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  }
  Screenshot("gauge");
}

TEST_F(AnalysisTest, AFormingLimitFileKeepsThePickingWhenTheQuantityStays) {
  Result("flc.res", 0.01, 0, 0, {"[CLF]", "  xstrict=120", "  ystrict=80"});
  NewAnalyse& w = Open(dir_ / "flc.res", FirstLoad::NotAwaited);
  int graphToggles = 0;
  w.Tools.ToggleGraphView = [&] { ++graphToggles; };
  ASSERT_TRUE(WaitFor([&] { return w.LoadCount == 1 && w.RefreshCount >= 1; }));
  WorkbenchState& s = State();
  EXPECT_EQ(s.DisplayCode, CodeFlcDetermination);
  EXPECT_EQ(w.Combo2->currentIndex(), 16);
  EXPECT_EQ(graphToggles, 1);
  s.PickMode = -1;  // the forming-limit line tool placed its line
  Pick(w.Combo4, 0);
  EXPECT_EQ(s.PickMode, -1);
  EXPECT_EQ(graphToggles, 1);
}

TEST_F(AnalysisTest, AFileWithoutPicturesIsToldByName) {
  const fs::path bad = dir_ / "broken.res";
  vq::WriteTextLinesAtomic(bad.string(), {"[PICTURES]", "  PicDef=def.bmp", "[RESULTS]"});
  NewAnalyse& w = Open(bad, FirstLoad::NotAwaited);
  ASSERT_TRUE(WaitFor([&] { return !dialogs_.messages.empty(); }));
  const std::string expected =
      "This file :" + bad.string() + " is not right formatted, no data could be retrieved from this file";
  EXPECT_EQ(dialogs_.messages[0].text.toStdString(), expected);
  EXPECT_NE(dialogs_.messages[0].text.indexOf("broken.res"), -1);
  EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
  EXPECT_EQ(w.LoadCount, 0);
  EXPECT_TRUE(w.PicAna->isEnabled());
}

// A step to a result that names its deformed picture by a name longer than
// any path: the message box says which name, and the window stays on the
// result it shows.
TEST_F(AnalysisTest, AStepToAResultNamingAPictureLongerThanAnyPathIsToldWhyAndLeavesTheResultShown) {
  Result("step0.res", 0.01, -0.005, 0.0);
  std::vector<std::string> lines;
  ASSERT_TRUE(vq::ReadTextLines(Result("step1.res", 0.01, -0.005, 2.0).string(), lines));
  for (std::string& line : lines)
    if (line.rfind("  PicDef=", 0) == 0) line = "  PicDef=" + std::string(vq::kMaxPathBytes + 1, 'n');
  ASSERT_TRUE(vq::WriteTextLinesAtomic((dir_ / "step1.res").string(), lines));
  NewAnalyse& w = Open(Sequence("run.seq", {"step0.don", "step1.don"}));
  const int loads = w.LoadCount;
  dialogs_.messages.clear();
  Pick(w.Combo4, 1);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text.toStdString(),
            "The result file " + (dir_ / "step1.res").string() +
                " cannot be opened: the name of its deformed picture (PicDef in [PICTURES]) is longer than any path "
                "the system can open (" + std::to_string(vq::kMaxPathBytes) + " bytes).");
  EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
  const WorkbenchState& s = State();
  EXPECT_EQ(w.LoadCount, loads);
  EXPECT_EQ(s.StepIndex, 1);
  EXPECT_EQ(w.Combo4->currentIndex(), 0);
  EXPECT_EQ(fs::path(s.DataFilePath).filename(), "step0.res");
  EXPECT_EQ(s.PicDefName, "def.bmp");
  EXPECT_NEAR(DonneIso(100, 80, CodeU, false), 0.0, 1e-6);
}

// A sequence file that lists no result (empty, only blank lines, one that
// cannot be read, or one whose entries name no data file) is named in one
// message, with the entries left out, and the window says it has nothing to
// show: no load is tried.
TEST_F(AnalysisTest, ASequenceWithoutResultsIsToldByNameAndNothingIsShown) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // none: the file is not written
    bool written;
    std::vector<std::string> leftOut;  // entries the message names
  };
  const Case cases[] = {{"empty.seq", {}, true, {}},
                        {"blank.seq", {"", "   "}, true, {}},
                        {"missing.seq", {}, false, {}},
                        {"short.seq", {"", "ab", "job12", ".don"}, true, {"ab", "job12", ".don"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.messages.clear();
    const fs::path seq = dir_ / c.name;
    if (c.written) vq::WriteTextLinesAtomic(seq.string(), c.lines);
    NewAnalyse& w = Open(seq, FirstLoad::NotAwaited);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    const std::string text = dialogs_.messages[0].text.toStdString();
    if (c.leftOut.empty()) {
      EXPECT_EQ(text, "This file :" + seq.string() + " is not right formatted, no data could be retrieved from this file");
    } else {
      EXPECT_EQ(text.rfind("These entries of " + seq.string() + " name no data file", 0), 0u) << text;
      for (const std::string& entry : c.leftOut) EXPECT_NE(text.find("\n" + entry), std::string::npos) << entry;
    }
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
    EXPECT_FALSE(w.Timer1->isActive()) << "no load is tried";
    EXPECT_TRUE(w.Label1->text().contains(QStringLiteral("Nothing to show"))) << w.Label1->text().toStdString();
    EXPECT_EQ(w.Combo4->count(), 0);
    EXPECT_EQ(w.LoadCount, 0);
    window_.reset();
  }
}

// The "Distorsions" box through the real click: ticked, it asks for the
// distortion result and takes off the increase of its fitted field between a
// point and its deformed position. The field shown is u = 0.02 (x - 100) + 1,
// v = -0.01 (y - 80); the distortion result's is d1 = 0.1 (x - 100), d2 =
// 0.05 (y - 80), whose increase over (U, V) is (0.1 U, 0.05 V).
TEST_F(AnalysisTest, TheDistortionBoxCorrectsTheDisplacements) {
  const fs::path shown = Result("shown.res", 0.02, -0.01, 1.0);
  const fs::path distortion = Result("distortion.res", 0.1, 0.05);
  const fs::path few = dir_ / "few.res";
  vq::WriteTextLinesAtomic(few.string(), {"[PARAMETERS]", "  Lgrid=10", "[OUTLINES]", "  Number=1", "[RESULTS]"});
  NewAnalyse& w = Open(shown);
  const auto click = [&] { QTest::mouseClick(w.OkDistor, Qt::LeftButton, {}, QPoint(6, w.OkDistor->height() / 2)); };
  // Points of the field and their measured displacements.
  const std::vector<std::pair<double, double>> points = {{60, 50}, {130, 110}, {150, 40}};
  const auto measured = [](double x, double y) { return std::pair{0.02 * (x - 100) + 1.0, -0.01 * (y - 80)}; };
  for (const auto& [x, y] : points) {
    ASSERT_NEAR(DonneIso(x, y, CodeU, false), measured(x, y).first, 1e-6);
    ASSERT_NEAR(DonneIso(x, y, CodeV, false), measured(x, y).second, 1e-6);
  }

  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(distortion.string())}});
  int refreshes = w.RefreshCount;
  click();
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs_.fileRequests[0].title, "Result for distorsion correction");
  EXPECT_TRUE(w.OkDistor->isChecked());
  EXPECT_EQ(w.OkDistor->text(), "distortion.res");
  EXPECT_EQ(State().DistortionActive, -1);
  EXPECT_GT(w.RefreshCount, refreshes);
  for (const auto& [x, y] : points) {
    const auto [u, v] = measured(x, y);
    EXPECT_NEAR(DonneIso(x, y, CodeU, false), 0.9 * u, 1e-6) << x << "," << y;
    EXPECT_NEAR(DonneIso(x, y, CodeV, false), 0.95 * v, 1e-6) << x << "," << y;
  }
  Screenshot("distortion_on");

  // Cleared: the measured field again.
  refreshes = w.RefreshCount;
  click();
  EXPECT_FALSE(w.OkDistor->isChecked());
  EXPECT_EQ(State().DistortionActive, 0);
  EXPECT_GT(w.RefreshCount, refreshes);
  for (const auto& [x, y] : points) EXPECT_NEAR(DonneIso(x, y, CodeU, false), measured(x, y).first, 1e-6);

  // A cancelled dialog, and a result that cannot be fitted (said why), leave
  // the box cleared and the correction off.
  dialogs_.fileAnswers.push_back({false, {}});
  click();
  EXPECT_FALSE(w.OkDistor->isChecked());
  EXPECT_EQ(w.OkDistor->text(), "Click to load file");
  EXPECT_EQ(State().DistortionActive, 0);
  EXPECT_TRUE(dialogs_.messages.empty());
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(few.string())}});
  click();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("fewer than 10 good patterns")) << dialogs_.messages[0].text.toStdString();
  EXPECT_FALSE(w.OkDistor->isChecked());
  EXPECT_EQ(State().DistortionActive, 0);
  for (const auto& [x, y] : points) EXPECT_NEAR(DonneIso(x, y, CodeU, false), measured(x, y).first, 1e-6);
}

// The results of a sequence differ near their end (numbered steps) or at
// their start (the cameras of a stereo rig). In the main window at 800 x
// 600 the step list, closed, shows the step's name with both ends of a name
// too long for it: the names it shows differ from one step to the next and
// end before its arrow.
TEST_F(AnalysisTest, TheClosedStepListKeepsBothEndsOfLongNames) {
  const std::string common = "speckle_tensile_specimen_batch_2024_camera_left_step_";
  const std::string rig = "_camera_speckle_tensile_specimen_batch_2024_step_0001";
  const struct {
    const char* what;
    std::vector<std::string> names;
  } cases[] = {
      {"numbered_at_the_end", {common + "0001", common + "0002", common + "0003"}},
      {"apart_at_the_start", {"left" + rig, "right" + rig, "upper" + rig}},
      {"short_names", {"m1", "m2", "m3"}},
  };
  StartFolder();
  RegisterResultsWindows();
  MDIForm1 form;
  ASSERT_TRUE(vq::test::StartMainWindow(form, {QSize(800, 600)}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> data;
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      Result(c.names[k] + ".res", 0.01 * double(k + 1));
      data.push_back(c.names[k] + ".don");
    }
    NewAnalyse* w = AnalyseFrom(form, Sequence(std::string(c.what) + ".seq", data));
    ASSERT_NE(w, nullptr);
    vq::NameElidingComboBox* list = w->Combo4;
    QStyleOptionComboBox option;
    option.initFrom(list);
    const int arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list).left();
    QStringList shown;
    for (int k = 0; k < 3; ++k) {
      if (k > 0) Pick(list, k);
      ASSERT_EQ(State().StepIndex, k + 1);
      const QString name = QString::fromStdString(c.names[k] + ".res");
      ASSERT_EQ(list->currentText(), name);
      const QString text = list->shownText();
      SCOPED_TRACE(text.toStdString());
      EXPECT_LE(list->fontMetrics().horizontalAdvance(text), arrow) << "runs under the arrow";
      // Whole, or its two ends around one "…".
      const QStringList ends = text.split(QChar(0x2026));
      ASSERT_LE(ends.size(), 2);
      EXPECT_TRUE(name.startsWith(ends.front()));
      EXPECT_TRUE(name.endsWith(ends.back()));
      EXPECT_TRUE(text.endsWith(name.right(8)));
      shown << text;
      form.grab().save(QString::fromStdString((dir_ / ("step_list_" + std::string(c.what) + "_" +
                                                        std::to_string(k + 1) + ".png")).string()));
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[0], shown[2]);
    CloseWorkWindow(WorkWindow::Analysis);
  }
}

// "Analyse" on a sequence from the main window shows the strain map of the
// first result, and the step list shows the others.
TEST_F(AnalysisTest, AnalyseFromTheMainWindowShowsTheSequence) {
  const fs::path seq = StartFolderWithSequence();
  RegisterResultsWindows();
  {
    MDIForm1 form;
    ASSERT_TRUE(vq::test::StartMainWindow(form));
    NewAnalyse* w = AnalyseFrom(form, seq);
    ASSERT_NE(w, nullptr);
    // In a small main window every caption of the options panel stays whole
    // and inside the panel (the panel scrolls instead).
    for (QAbstractButton* b : w->CadreMenu->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || b->text().isEmpty()) continue;
      SCOPED_TRACE(b->text().toStdString());
      EXPECT_GE(b->width(), b->sizeHint().width());
      EXPECT_LE(b->mapTo(w->CadreMenu, QPoint(b->width(), 0)).x(), w->CadreMenu->width());
    }
    Pick(w->Combo2, 6);  // major strain
    EXPECT_EQ(State().DisplayCode, CodeE1);
    EXPECT_NEAR(DonneIso(100, 80, CodeE1), 100 * std::log(1.01), 0.01);  // Hencky
    form.grab().save(QString::fromStdString((dir_ / "main_e1_step1.png").string()));
    Pick(w->Combo4, 1);
    EXPECT_EQ(State().StepIndex, 2);
    EXPECT_NEAR(DonneIso(100, 80, CodeE1), 100 * std::log(1.03), 0.01);
    form.grab().save(QString::fromStdString((dir_ / "main_e1_step2.png").string()));
    CloseWorkWindow(WorkWindow::Analysis);
  }
  UnregisterWorkWindow(WorkWindow::Analysis);
}

// The window in the main window at its default 800 x 600, at 1024 x 768 and
// maximised, on a sequence with a colour map: every toolbar button in the
// bar (none in an overflow), the whole colour bar with its labels beside the
// options panel, the options panel whole without scrolling, and the texts
// of the boxes from their start.
struct WindowSize {
  const char* name;
  QSize main;       // the main window
  bool maximised;   // the analysis window maximised in it
};

class WindowSizeTest : public AnalysisTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(WindowSizeTest, EveryPartIsInReach) {
  const fs::path seq = StartFolderWithSequence();
  RegisterToolsWindows();  // the window with its tools, as the program opens it
  {
    MDIForm1 form;
    const WindowSize& size = GetParam();
    ASSERT_TRUE(vq::test::StartMainWindow(form, {.size = size.main}));
    NewAnalyse* w = AnalyseFrom(form, seq);
    ASSERT_NE(w, nullptr);
    if (size.maximised) {
      ASSERT_NE(w->parentWidget(), nullptr);
      w->parentWidget()->showMaximized();
      ASSERT_TRUE(WaitFor([&] { return w->width() > size.main.width() - 40; }));
    }
    Pick(w->Combo2, QuantityEntryOf(CodeU));
    QTest::qWait(20);
    form.grab().save(QString::fromStdString((dir_ / (std::string("window_") + size.name + ".png")).string()));

    // The toolbar: no button in an overflow.
    const QRect bar = w->Toolbar1->rect();
    for (QAction* action : w->Toolbar1->actions()) {
      QWidget* button = w->Toolbar1->widgetForAction(action);
      if (!button || !action->isVisible()) continue;
      SCOPED_TRACE(action->toolTip().toStdString());
      EXPECT_TRUE(button->isVisible());
      EXPECT_TRUE(bar.contains(button->geometry())) << button->geometry().x() << " " << bar.width();
    }
    // The colour bar, its title and its labels, whole, left of the options panel.
    const int panelLeft = w->CadreMenu->geometry().left();
    EXPECT_LE(w->CadreIso->geometry().right(), panelLeft);
    for (QWidget* part : {static_cast<QWidget*>(w->IsoPic), static_cast<QWidget*>(w->LabEchelle[0]),
                          static_cast<QWidget*>(w->LabEchelle[4])}) {
      SCOPED_TRACE(part->objectName().toStdString());
      EXPECT_TRUE(part->isVisible());
      EXPECT_LE(part->geometry().right(), w->CadreIso->width() - 1);
      EXPECT_GE(part->geometry().left(), 0);
    }
    for (QLabel* label : w->LabEchelle) EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    // The options panel needs no scrolling: the calibration is in view.
    for (QWidget* box : {static_cast<QWidget*>(w->UnitPixY), static_cast<QWidget*>(w->UnitY),
                         static_cast<QWidget*>(w->EditButton)}) {
      SCOPED_TRACE(box->objectName().toStdString());
      const QPoint bottom = box->mapTo(w->CadreMenu, QPoint(0, box->height()));
      EXPECT_LE(bottom.y(), w->CadreMenu->height());
    }
    // The colour-scale panel has its look from the load on: black, white texts.
    EXPECT_EQ(w->CadreIso->palette().color(QPalette::Window), QColor(Qt::black));
    for (QLabel* label : {w->Titre, w->LabEchelle[0], w->LabEchelle[4]}) {
      EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::black));
      EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    // The selection-name box shows its prompt from its start.
    EXPECT_EQ(w->Combo1->currentText(), "Give a name to  the AOS");
    EXPECT_EQ(w->Combo1->lineEdit()->cursorPosition(), 0);
    CloseWorkWindow(WorkWindow::Analysis);
  }
  UnregisterWorkWindow(WorkWindow::Analysis);
  UnregisterWorkWindow(WorkWindow::DataCollector);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest,
                         ::testing::Values(WindowSize{"800x600", QSize(800, 600), false},
                                           WindowSize{"1024x768", QSize(1024, 768), false},
                                           WindowSize{"maximised", QSize(1920, 1080), true}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace analysis_test

namespace analysis_test {
namespace {

// A load never runs inside another, and nothing of the window is touched
// after it was closed during the load's yield.
TEST_F(AnalysisTest, ALoadIsNeverReenteredNorRunsOnAfterClosing) {
  NewAnalyse& w = Open(Result("guard.res"));
  int nested = -1;
  QTimer::singleShot(0, &w, [&] { nested = w.LecRes(1, 0) ? 1 : 0; });
  EXPECT_TRUE(w.LecRes(1, 0));
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(w.LoadCount, 2);

  QTimer::singleShot(0, [this] { window_.reset(); });
  NewAnalyse* raw = window_.get();
  EXPECT_FALSE(raw->LecRes(1, 0));
  EXPECT_EQ(window_, nullptr);
}

}  // namespace
}  // namespace analysis_test
