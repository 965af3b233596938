// The analysis window's own start and its own files: a new window shows
// nothing of an earlier one and its options are the ones its boxes show;
// minimised during a load or a run of the sequence it goes on and is whole
// when restored; the entries of a sequence file are read by the workbench's
// one reader (absolute entries too, unusable ones named); each file of a
// sequence shows its own extra values.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <memory>

#include "analysis_fixture.h"
#include "busy_operation.h"
#include "results/analysis_works.h"
#include "core/shared_routines.h"
#include "keyed_toolbar.h"
#include "main_window.h"
#include "results/analysis_quantities.h"
#include "results/field_sampling.h"
#include "results/strain_ranges.h"
#include "tools/tools_windows.h"

namespace analysis_test {
namespace {

constexpr double kNoSample = 99999;

// Chooses entry `index` of a list as a user does.
void PickEntry(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// A click on a check box where its indicator is.
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// ---- a new window shows nothing of an earlier one

struct NothingCase {
  const char* name;
  const char* file;
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& o, const NothingCase& c) { return o << c.name; }

class NothingOfAnEarlierWindow : public AnalysisTest, public ::testing::WithParamInterface<NothingCase> {};

// A first window shows a result; the next one is opened on a file that
// gives none (an empty sequence, a first file refused as not right
// formatted): nothing is drawn and nothing is sampled in it.
TEST_P(NothingOfAnEarlierWindow, NothingIsDrawnNorSampled) {
  const NothingCase& c = GetParam();
  NewAnalyse& first = Open(Result("shown.res", 0.02, -0.01, 1.0));
  ASSERT_GT(ColourCount(first.PicAna->image()), 5);
  ASSERT_NEAR(DonneIso(130, 110, CodeU, false), 1.6, 1e-6);
  window_.reset();

  const fs::path file = dir_ / c.file;
  vq::WriteTextLinesAtomic(file.string(), c.lines);
  NewAnalyse& w = Open(file, FirstLoad::NotAwaited);
  ASSERT_TRUE(WaitFor([&] { return !w.Timer1->isActive() && !dialogs_.messages.empty(); }));
  QTest::qWait(50);  // a redraw after the refused load would have run by now
  Screenshot(std::string("nothing_") + c.name);
  EXPECT_EQ(w.LoadCount, 0);
  EXPECT_EQ(ColourCount(w.PicAna->image()), 1) << "a picture of an earlier window is drawn";
  EXPECT_EQ(w.RefreshCount, 0);
  EXPECT_EQ(DonneIso(130, 110, CodeU, false), kNoSample);
  EXPECT_EQ(DonneIso(100, 80, CodeE1), kNoSample);
  EXPECT_EQ(State().NbPat, 0);
  // A resize redraws nothing either.
  w.resize(900, 650);
  QTest::qWait(20);
  EXPECT_EQ(ColourCount(w.PicAna->image()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NothingOfAnEarlierWindow,
    ::testing::Values(NothingCase{"empty_sequence", "empty.seq", {}},
                      NothingCase{"refused_first_file", "broken.res", {"[PICTURES]", "  PicDef=def.bmp", "[RESULTS]"}},
                      NothingCase{"refused_first_of_a_sequence", "refused.seq", {"nofile.don", "alsonone.don"}}),
    [](const ::testing::TestParamInfo<NothingCase>& info) { return std::string(info.param.name); });

// ---- the options of a new window are the ones its boxes show

// u = 0.02 (x - 100) + 1: U at (130, 110) is 1.6; the mean of U over the
// patterns is 1; the distortion result's field (0.1 (x - 100)) takes a
// tenth off.
TEST_F(AnalysisTest, ANewWindowsOptionsAreTheOnesItsBoxesShow) {
  const fs::path shown = Result("shown.res", 0.02, -0.01, 1.0);
  const fs::path distortion = Result("distortion.res", 0.1, 0.05);
  struct Case {
    const char* name;
    std::function<void(NewAnalyse&)> set;  // what the user does in the first window
    double u;                               // U at (130, 110) in the first window then
    bool outOfRangeColoured;                // ValueColor(-0.5) is blue in the first window
  };
  const Case cases[] = {
      {"subtract_mean", [](NewAnalyse& w) { Tick(w.SubMeanCheck); }, 0.6, false},
      {"distortion",
       [this, &distortion](NewAnalyse& w) {
         dialogs_.fileAnswers.push_back({true, {QString::fromStdString(distortion.string())}});
         Tick(w.OkDistor);
       },
       1.44, false},
      {"out_of_range_colours", [](NewAnalyse& w) { Tick(w.Deborde); }, 1.6, true},
  };
  const int32_t neutral = vq::wb::ValueColor(-0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewAnalyse& first = Open(shown);
    c.set(first);
    ASSERT_NEAR(DonneIso(130, 110, CodeU, false), c.u, 1e-6);
    ASSERT_EQ(vq::wb::ValueColor(-0.5) != neutral, c.outOfRangeColoured);
    window_.reset();

    NewAnalyse& w = Open(shown);
    for (QCheckBox* box : {w.SubMeanCheck, w.OkDistor, w.Deborde}) EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(w.Option2[0]->isChecked());
    EXPECT_NEAR(DonneIso(130, 110, CodeU, false), 1.6, 1e-6);
    EXPECT_EQ(vq::wb::ValueColor(-0.5), neutral);
    EXPECT_EQ(State().DistortionActive, 0);
    EXPECT_EQ(State().SubtractMean, 0);
    window_.reset();
  }
}

// While the window lays itself out for a new size the shared state says
// so: its picture takes its new size under ResizeBusy, which is clear again
// once the layout is done.
TEST_F(AnalysisTest, TheLayoutOfANewSizeRunsUnderResizeBusy) {
  NewAnalyse& w = Open(Result("layout.res"));
  struct Watch : QObject {
    std::vector<int16_t> seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Resize) seen.push_back(State().ResizeBusy);
      return false;
    }
  } watch;
  w.PicAna->installEventFilter(&watch);
  for (const QSize size : {QSize(900, 640), QSize(1100, 760)}) {
    SCOPED_TRACE(size.width());
    watch.seen.clear();
    w.resize(size);
    QApplication::processEvents();
    ASSERT_FALSE(watch.seen.empty());
    for (int16_t busy : watch.seen) EXPECT_EQ(busy, -1);
    EXPECT_EQ(State().ResizeBusy, 0);
  }
  w.PicAna->removeEventFilter(&watch);
}

// ---- minimised is not closed

class MinimisedWindow : public AnalysisTest {
 protected:
  // The main window started in the test's folder, the analysis window's
  // tools registered, and "Analyse" clicked on `seq`: the analysis window
  // that opened, its first load still to come (null when none opened).
  NewAnalyse* AnalyseInMainWindow(const fs::path& seq) {
    StartFolder();
    RegisterToolsWindows();
    main_ = std::make_unique<MDIForm1>();
    if (!vq::test::StartMainWindow(*main_)) {
      ADD_FAILURE() << "the main window did not start";
      return nullptr;
    }
    return AnalyseFrom(*main_, seq, FirstLoad::NotAwaited);
  }

  static bool Loading(NewAnalyse* w) { return vq::BusyOperation::IsRunning(w, vq::wb::kLoadWork); }

  // Minimises the window's frame once, from within a yield of the event
  // loop at which `when` holds.
  void MinimiseWhen(NewAnalyse* w, std::function<bool()> when) {
    minimised_ = false;
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(0);
    QObject::connect(timer_.get(), &QTimer::timeout, [this, w, when] {
      if (!when()) return;
      timer_->stop();
      w->parentWidget()->showMinimized();
      minimised_ = true;
    });
    timer_->start();
  }

  static void ClickTool(NewAnalyse& w, const QString& key) {
    QWidget* button = w.Toolbar1->widgetForAction(w.Toolbar1->button(key).action());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // The picture restored is whole and takes a pick: the point tool on
  // picture point (130, 110).
  void ExpectWholeAndPickable(NewAnalyse& w) {
    w.parentWidget()->showNormal();
    ASSERT_TRUE(WaitFor([&] { return w.isVisible(); }));
    QTest::qWait(20);
    EXPECT_TRUE(w.PicAna->isEnabled());
    const QImage shown = w.PicAna->image();
    EXPECT_GT(ColourCount(shown), 5) << "the picture is blank";
    w.PicAnaRefresh();
    EXPECT_TRUE(w.PicAna->image() == shown) << "the drawing was cut short";
    // Points are picked on a map.
    if (State().DisplayCode != CodeU) PickEntry(w.Combo2, QuantityEntryOf(CodeU));
    ClickTool(w, analysis_key::kPoint);
    ASSERT_EQ(State().PickMode, PickPoint);
    const QPoint at(static_cast<int>(std::lround(w.PicAna->toPixelX(130))),
                    static_cast<int>(std::lround(w.PicAna->toPixelY(110))));
    State().NboxAOS = 0;
    QTest::mousePress(w.PicAna, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w.PicAna, Qt::LeftButton, {}, at);
    EXPECT_EQ(State().NboxAOS, 1);
    EXPECT_NEAR(State().AosX[1], 130, 1.0);
    EXPECT_NEAR(State().AosY[1], 110, 1.0);
  }

  // The main window's picture, saved as `name`.png.
  void SaveMainWindow(const std::string& name) {
    main_->grab().save(QString::fromStdString((dir_ / (name + ".png")).string()));
  }

  void TearDown() override {
    timer_.reset();
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
    UnregisterWorkWindow(WorkWindow::Analysis);
    UnregisterWorkWindow(WorkWindow::DataCollector);
    AnalysisTest::TearDown();
  }

  std::unique_ptr<MDIForm1> main_;
  std::unique_ptr<QTimer> timer_;
  bool minimised_ = false;
};

// Minimised during the yield of its first load, the window finishes the
// load with its frame minimised. Restored, its picture is whole and picking
// works.
TEST_F(MinimisedWindow, DuringTheFirstLoadTheLoadEndsAndTheRestoredWindowIsWholeAndPickable) {
  Result("m0.res", 0.02, -0.01, 1.0);
  NewAnalyse* w = AnalyseInMainWindow(Sequence("m.seq", {"m0.don"}));
  ASSERT_NE(w, nullptr);
  MinimiseWhen(w, [w] { return Loading(w); });
  ASSERT_TRUE(WaitFor([&] { return minimised_ && w->LoadCount == 1 && !Loading(w); }));
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->PicAna->isEnabled());
  ExpectWholeAndPickable(*w);
  SaveMainWindow("restored_after_load");
}

// Minimised during the yields of a run of the player on the deformed mesh
// (whose drawing yields too), the window runs on with its frame minimised to
// the last file and draws it whole. Restored, its picture is the last
// file's, whole, and picking works.
TEST_F(MinimisedWindow, DuringARunTheRunEndsAndTheRestoredWindowIsWholeAndPickable) {
  for (int k = 0; k < 3; ++k) Result("r" + std::to_string(k) + ".res", 0.01 * (k + 1), -0.005, 1.0);
  NewAnalyse* w = AnalyseInMainWindow(Sequence("r.seq", {"r0.don", "r1.don", "r2.don"}));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(WaitFor([&] { return w->LoadCount == 1 && w->RefreshCount >= 1; }));
  PickEntry(w->Combo2, QuantityEntryOf(CodeMesh));
  ASSERT_EQ(State().DisplayCode, CodeMesh);
  MinimiseWhen(w, [w] {
    return vq::BusyOperation::IsRunning(w, vq::wb::kSequencePlayerWork) && !Loading(w) && State().RefreshBusy == 0;
  });
  ClickTool(*w, analysis_key::kRun);
  ASSERT_TRUE(minimised_);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(State().StepIndex, 3);
  EXPECT_EQ(w->LoadCount, 1 + 3);  // the run starts on the file shown
  EXPECT_EQ(State().SequenceRunning, 0);
  EXPECT_EQ(w->Combo4->currentIndex(), 2);
  ExpectWholeAndPickable(*w);
  SaveMainWindow("restored_after_run");
}

// ---- one reader of sequence files

// An absolute entry is read where it points; an entry that names no data
// file is named in a message and left out; the others are listed.
TEST_F(AnalysisTest, TheSequenceIsReadByTheOneReader) {
  Result("b.res", 0.02, -0.01, 1.0);
  Result("c.res", 0.03, -0.01, 1.0);
  const std::string absolute = (dir_ / "b.don").string();
  const fs::path seq = Sequence("abs.seq", {absolute, "job12", "a.do", "c.don"});
  NewAnalyse& w = Open(seq);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  const std::string message = dialogs_.messages[0].text.toStdString();
  EXPECT_NE(message.find("job12"), std::string::npos) << message;
  EXPECT_NE(message.find("a.do"), std::string::npos) << message;
  EXPECT_NE(message.find(seq.string()), std::string::npos) << message;
  EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
  ASSERT_EQ(w.Combo4->count(), 2);
  EXPECT_EQ(w.Combo4->itemText(0), "b.res");
  EXPECT_EQ(w.Combo4->itemText(1), "c.res");
  EXPECT_EQ(State().SeqFilePath[1], (dir_ / "b.res").string());
  EXPECT_EQ(w.LoadCount, 1);
  EXPECT_NEAR(DonneIso(130, 110, CodeU, false), 1.6, 1e-6);
  PickEntry(w.Combo4, 1);
  EXPECT_EQ(w.LoadCount, 2);
  EXPECT_NEAR(DonneIso(130, 110, CodeU, false), 1.9, 1e-6);
  EXPECT_EQ(dialogs_.messages.size(), 1u);
}

// ---- each file shows its own extra values

TEST_F(AnalysisTest, EachFileShowsItsOwnExtraValues) {
  Result("e0.res", 0.01, -0.005, 0, {"[EXTRA]", "  number=0"});
  Result("e1.res", 0.01, -0.005, 0, {"[EXTRA]", "  number=1", "  name0=Time", "  value0=2"});
  Result("e2.res", 0.01, -0.005, 0, {"[EXTRA]", "  number=2", "  name0=Time", "  value0=3", "  name1=Load"});
  Result("e3.res", 0.01, -0.005, 0);
  NewAnalyse& w = Open(Sequence("e.seq", {"e0.don", "e1.don", "e2.don", "e3.don"}));
  struct Step {
    int entry;
    QStringList names, values;
  };
  const Step steps[] = {{0, {}, {}},
                        {2, {"Time", "Load"}, {"3", ""}},
                        {0, {}, {}},
                        {1, {"Time"}, {"2"}},
                        {3, {}, {}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.entry);
    if (w.Combo4->currentIndex() != step.entry) PickEntry(w.Combo4, step.entry);
    ASSERT_EQ(State().StepIndex, step.entry + 1);
    QStringList names, values;
    for (int i = 0; i < w.Combo3->count(); ++i) names << w.Combo3->itemText(i);
    for (int i = 0; i < w.List3->count(); ++i) values << w.List3->item(i)->text();
    EXPECT_EQ(names, step.names);
    EXPECT_EQ(values, step.values);
    EXPECT_EQ(w.Text3->text(), step.values.isEmpty() ? QString() : step.values[0]);
  }
}

}  // namespace
}  // namespace analysis_test
