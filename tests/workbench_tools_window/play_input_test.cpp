// The user during a play of the sequence. Between two files the play lets
// the window take the user's actions as if no play ran: each action taken
// there through the real widgets leaves the window as the same action taken
// by a user who steps through the files one by one. The close box stops the
// play at that yield and the window closes. At every paint of the picture
// during the play, the file that the step list names is the file whose
// field, title and scale are on screen.
#include <QAction>
#include <QKeySequence>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "busy_operation.h"
#include "results/analysis_works.h"
#include "commands_fixture.h"
#include "core/main_form.h"
#include "results/analysis_quantities.h"

namespace tools_test {
namespace {

// The files of the sequence: u grows along x, along y, against x, against y,
// so that each file's map differs from the others'.
struct FileField {
  const char* name;
  double dudx, dudy;
};
constexpr FileField kFiles[] = {{"p1.res", 0.01, 0}, {"p2.res", 0, 0.01}, {"p3.res", -0.01, 0}, {"p4.res", 0, -0.01}};
constexpr int kFileCount = 4;

// A sequence of kFileCount files, each with its own field, and the lines
// that each file's head adds; whether they open in the forming-limit view
// with its graph panel.
struct PlaySequence {
  const char* name;
  const FileField* files;
  std::vector<std::string> head;
  bool formingLimit;
};

// The files of a forming-limit sequence: the strain grows from file to
// file, so that each file has a scale of its own.
constexpr FileField kFlcFiles[] = {
    {"c1.res", 0.01, 0}, {"c2.res", 0.03, 0.005}, {"c3.res", 0.06, -0.01}, {"c4.res", 0.12, 0.02}};

// What the window shows and holds after a run of actions.
struct Shown {
  int32_t step = 0, code = 0, pickMode = 0, nbox = 0, running = 0;
  std::vector<double> points;  // the working selection's points
  int stepEntry = -1, quantityEntry = -1, runImage = 0, loads = 0;
  QStringList pressedTools;
  QString title, scale, fieldTitle;
  QImage picture;
  std::string collector;
};

class PlayInputTest : public CommandsTest {
 protected:
  void TearDown() override {
    timer_.reset();
    CloseWorkWindow(WorkWindow::DataCollector);
    CommandsTest::TearDown();
  }

  fs::path WriteSequence(const FileField* files = kFiles, const std::vector<std::string>& head = {}) {
    std::vector<std::string> data;
    for (int i = 0; i < kFileCount; ++i) {
      const FileField& f = files[i];
      vqtest::SyntheticResult r;
      r.field = vqtest::AffineField(f.dudx, f.dudy, 0, -0.005, 0, 0, 100, 80);
      r.extraHead = head;
      vqtest::WriteSyntheticResult(dir_, f.name, r);
      const std::string name = f.name;
      data.push_back(name.substr(0, name.size() - 4) + ".don");
    }
    return Sequence("p.seq", data);
  }

  NewAnalyse& OpenPlay(const FileField* files = kFiles, const std::vector<std::string>& head = {}) {
    NewAnalyse& w = Open(WriteSequence(files, head));
    EXPECT_EQ(State().SeqCount, kFileCount);
    return w;
  }

  static QString ScaleText(NewAnalyse& w) {
    QStringList labels;
    for (QLabel* label : w.LabEchelle) labels << label->text();
    return labels.join(QLatin1Char('|'));
  }

  Shown Take(NewAnalyse& w, int loadsBefore) {
    const WorkbenchState& s = State();
    Shown t;
    t.step = s.StepIndex;
    t.code = s.DisplayCode;
    t.pickMode = s.PickMode;
    t.nbox = s.NboxAOS;
    t.running = s.SequenceRunning;
    for (int k = 1; k <= s.NboxAOS && k < static_cast<int>(s.AosX.size()); ++k) {
      t.points.push_back(s.AosX[k]);
      t.points.push_back(s.AosY[k]);
    }
    t.stepEntry = w.Combo4->currentIndex();
    t.quantityEntry = w.Combo2->currentIndex();
    t.runImage = w.Toolbar1->button(analysis_key::kRun).image();
    t.loads = w.LoadCount - loadsBefore;
    for (const char* key : {analysis_key::kPoint, analysis_key::kTrait, analysis_key::kRectangle, analysis_key::kSlider,
                            analysis_key::kJauge, analysis_key::kRosette, analysis_key::kClf})
      if (w.Toolbar1->button(key).pressed()) t.pressedTools << QString::fromLatin1(key);
    t.title = w.Label1->text();
    t.scale = ScaleText(w);
    t.fieldTitle = w.Titre->text();
    // The field drawn afresh: a play ends with a redraw, which wipes what a
    // tool printed on the picture.
    w.PicAnaRefresh();
    t.picture = w.PicAna->image();
    t.collector = CollectorText();
    return t;
  }

  static void ExpectSame(const Shown& got, const Shown& want) {
    EXPECT_EQ(got.step, want.step);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.pickMode, want.pickMode);
    EXPECT_EQ(got.nbox, want.nbox);
    EXPECT_EQ(got.points, want.points);
    EXPECT_EQ(got.running, want.running);
    EXPECT_EQ(got.stepEntry, want.stepEntry);
    EXPECT_EQ(got.quantityEntry, want.quantityEntry);
    EXPECT_EQ(got.runImage, want.runImage);
    EXPECT_EQ(got.loads, want.loads);
    EXPECT_EQ(got.pressedTools, want.pressedTools);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.scale, want.scale);
    EXPECT_EQ(got.fieldTitle, want.fieldTitle);
    EXPECT_TRUE(got.picture == want.picture) << "the pictures differ";
    EXPECT_EQ(got.collector, want.collector);
  }

  // Runs `action` once, at the play's own yield after file `file` (no step,
  // load or redraw under way).
  void AtThePlaysYieldAfter(int file, std::function<void()> action) {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(0);
    NewAnalyse* w = window_.get();
    fired_ = false;
    QObject::connect(timer_.get(), &QTimer::timeout, [this, w, file, action] {
      if (!vq::BusyOperation::IsRunning(w, vq::wb::kSequencePlayerWork) || vq::BusyOperation::IsRunning(w, vq::wb::kStepWork) ||
          vq::BusyOperation::IsRunning(w, vq::wb::kLoadWork) || State().RefreshBusy != 0 || State().StepIndex != file)
        return;
      timer_->stop();
      fired_ = true;
      action();
    });
    timer_->start();
  }

  // A click on entry `index` of the step list, as its list's choice gives it.
  void ClickStepList(int index) {
    window_->Combo4->setCurrentIndex(index);
    emit window_->Combo4->activated(index);
  }

  std::unique_ptr<QTimer> timer_;
  bool fired_ = false;
};

// ---- the user's actions between two files

struct PlayAction {
  const char* name;
  std::function<void(PlayInputTest&)> before;  // on the first file, before the play
  std::function<void(PlayInputTest&)> act;     // through the real widgets
};

void PrintTo(const PlayAction& action, std::ostream* out) { *out << action.name; }

class PlayActionTest : public PlayInputTest, public ::testing::WithParamInterface<PlayAction> {
 public:
  void PickPoint(double x, double y) {
    Press(x, y);
    Release(x, y);
  }
  void Tool(const char* key) { ClickTool(QString::fromLatin1(key)); }
  void NextQuantity() { QTest::keyClick(window_->Combo2, Qt::Key_Down); }
};

// The play from the first file, the action at its yield after file 2,
// against the same action taken by a user who steps: the first file shown
// again (a play starts by loading the file shown), the next file, the
// action, then the next file up to the last.
TEST_P(PlayActionTest, LeavesTheWindowAsTheSameActionWithoutThePlay) {
  const PlayAction& a = GetParam();
  constexpr int kActionFile = 2;

  NewAnalyse* w = &OpenPlay();
  a.before(*this);
  int loads = w->LoadCount;
  AtThePlaysYieldAfter(kActionFile, [this, &a] { a.act(*this); });
  ClickTool(analysis_key::kRun);
  ASSERT_TRUE(fired_) << "the play never took input";
  const Shown played = Take(*w, loads);
  window_->grab().save(QString::fromStdString((dir_ / "played.png").string()));
  timer_.reset();
  window_.reset();
  CloseWorkWindow(WorkWindow::DataCollector);

  w = &OpenPlay();
  a.before(*this);
  loads = w->LoadCount;
  ClickStepList(0);
  ClickTool(analysis_key::kNextFile);
  ASSERT_EQ(State().StepIndex, kActionFile);
  a.act(*this);
  for (int i = 0; i < kFileCount && State().StepIndex < kFileCount; ++i) ClickTool(analysis_key::kNextFile);
  const Shown stepped = Take(*w, loads);
  window_->grab().save(QString::fromStdString((dir_ / "stepped.png").string()));

  ExpectSame(played, stepped);
  EXPECT_EQ(played.step, kFileCount);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PlayActionTest,
    ::testing::Values(
        PlayAction{"point_picked", [](PlayInputTest& t) { static_cast<PlayActionTest&>(t).Tool(analysis_key::kPoint); },
                   [](PlayInputTest& t) { static_cast<PlayActionTest&>(t).PickPoint(120, 90); }},
        PlayAction{"tool_chosen",
                   [](PlayInputTest& t) {
                     auto& p = static_cast<PlayActionTest&>(t);
                     p.Tool(analysis_key::kPoint);
                     p.PickPoint(70, 60);
                   },
                   [](PlayInputTest& t) { static_cast<PlayActionTest&>(t).Tool(analysis_key::kRosette); }},
        PlayAction{"quantity_chosen",
                   [](PlayInputTest& t) {
                     auto& p = static_cast<PlayActionTest&>(t);
                     p.Tool(analysis_key::kPoint);
                     p.PickPoint(70, 60);
                   },
                   [](PlayInputTest& t) { static_cast<PlayActionTest&>(t).NextQuantity(); }},
        PlayAction{"previous_file",
                   [](PlayInputTest& t) {
                     auto& p = static_cast<PlayActionTest&>(t);
                     p.Tool(analysis_key::kPoint);
                     p.PickPoint(70, 60);
                   },
                   [](PlayInputTest& t) { static_cast<PlayActionTest&>(t).Tool(analysis_key::kPreviousFile); }},
        PlayAction{"last_file",
                   [](PlayInputTest& t) {
                     auto& p = static_cast<PlayActionTest&>(t);
                     p.Tool(analysis_key::kPoint);
                     p.PickPoint(70, 60);
                   },
                   [](PlayInputTest& t) { static_cast<PlayActionTest&>(t).Tool(analysis_key::kFinal); }},
        PlayAction{"first_file",
                   [](PlayInputTest& t) {
                     auto& p = static_cast<PlayActionTest&>(t);
                     p.Tool(analysis_key::kPoint);
                     p.PickPoint(70, 60);
                   },
                   [](PlayInputTest& t) { static_cast<PlayActionTest&>(t).Tool(analysis_key::kInitial); }}),
    [](const ::testing::TestParamInfo<PlayAction>& info) { return std::string(info.param.name); });

// ---- each field beside its own name

class PlayPaintTest : public PlayInputTest, public ::testing::WithParamInterface<PlaySequence> {};

void PrintTo(const PlaySequence& sequence, std::ostream* out) { *out << sequence.name; }

// The picture's paints during a play: each shows the field, title and
// scale that the window shows for the file its step list names. In the
// forming-limit view the redraw yields while it prepares the graph.
TEST_P(PlayPaintTest, EveryPaintOfAPlayShowsTheFieldOfTheFileNamed) {
  const PlaySequence& sequence = GetParam();
  NewAnalyse& w = OpenPlay(sequence.files, sequence.head);
  struct Screen {
    QImage picture;
    QString title, scale;
  };
  // Each file as a user who steps to it sees it.
  std::vector<Screen> files(kFileCount);
  for (int i = kFileCount - 1; i >= 0; --i) {
    ClickStepList(i);
    ASSERT_EQ(State().StepIndex, i + 1);
    files[static_cast<std::size_t>(i)] = {w.PicAna->image(), w.Label1->text(), ScaleText(w)};
  }
  ASSERT_EQ(State().DisplayCode == CodeFlcDetermination && State().GraphViewShown == -1, sequence.formingLimit);
  for (std::size_t i = 1; i < files.size(); ++i) {
    ASSERT_FALSE(files[0].picture == files[i].picture);
    ASSERT_NE(files[i - 1].scale.toStdString(), files[i].scale.toStdString()) << "each file's scale differs from the file's before";
  }

  struct Paint {
    int entry;
    Screen screen;
  };
  std::vector<Paint> paints;
  class PaintWatch : public QObject {
   public:
    PaintWatch(NewAnalyse& w, std::vector<Paint>& out) : w_(w), out_(out) { w.PicAna->installEventFilter(this); }

   protected:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && vq::BusyOperation::IsRunning(&w_, vq::wb::kSequencePlayerWork))
        out_.push_back({w_.Combo4->currentIndex(), {w_.PicAna->image(), w_.Label1->text(), ScaleText(w_)}});
      return false;
    }

   private:
    NewAnalyse& w_;
    std::vector<Paint>& out_;
  } watch(w, paints);
  ClickTool(analysis_key::kRun);
  ASSERT_EQ(State().StepIndex, kFileCount);

  ASSERT_FALSE(paints.empty()) << "the picture was not painted during the play";
  std::set<int> named;
  for (std::size_t k = 0; k < paints.size(); ++k) {
    SCOPED_TRACE("paint " + std::to_string(k) + " beside step list entry " + std::to_string(paints[k].entry));
    const int entry = paints[k].entry;
    ASSERT_TRUE(entry >= 0 && entry < kFileCount);
    named.insert(entry);
    const Screen& want = files[static_cast<std::size_t>(entry)];
    EXPECT_TRUE(paints[k].screen.picture == want.picture) << "not the named file's field, drawn whole, beside this name";
    EXPECT_EQ(paints[k].screen.title, want.title);
    EXPECT_EQ(paints[k].screen.scale.toStdString(), want.scale.toStdString()) << "another file's scale beside this name";
  }
  EXPECT_EQ(named.size(), std::size_t{kFileCount}) << "each file of the play is painted beside its name";
}

INSTANTIATE_TEST_SUITE_P(Views, PlayPaintTest,
                         ::testing::Values(PlaySequence{"map_view", kFiles, {}, false},
                                           PlaySequence{"forming_limit_view", kFlcFiles,
                                                        {"[CLF]", "  xstrict=120", "  ystrict=80"}, true}),
                         [](const ::testing::TestParamInfo<PlaySequence>& info) {
                           return std::string(info.param.name);
                         });

// ---- the close box during a play

// The window in its frame, as "Analyse" in the main window opens it.
class MainWindowPlayTest : public PlayInputTest {
 protected:
  void TearDown() override {
    CloseWorkWindow(WorkWindow::Analysis);
    main_.reset();
    PlayInputTest::TearDown();
  }
  // The analysis window on the sequence, its first file shown.
  NewAnalyse* OpenFromMainWindow() {
    const fs::path seq = WriteSequence();
    StartFolder();
    main_ = std::make_unique<MDIForm1>();
    EXPECT_TRUE(vq::test::StartMainWindow(*main_));
    return AnalyseFrom(*main_, seq);
  }
  std::unique_ptr<MDIForm1> main_;
};

// The data collector acts on the analysis window: at the play's yield its
// buttons are taken as the window's own. "Erase all data" after file 2
// leaves the rows of the files shown after it.
TEST_F(MainWindowPlayTest, TheCollectorsButtonsAreTakenAtThePlaysYield) {
  QPointer<NewAnalyse> w = OpenFromMainWindow();
  ASSERT_FALSE(w.isNull());
  ClickToolOf(*w, analysis_key::kPoint);
  const QPoint at(static_cast<int>(std::lround(w->PicAna->toPixelX(70))),
                  static_cast<int>(std::lround(w->PicAna->toPixelY(60))));
  QTest::mousePress(w->PicAna, Qt::LeftButton, {}, at);
  QTest::mouseRelease(w->PicAna, Qt::LeftButton, {}, at);
  ASSERT_NE(Collector(), nullptr);
  ASSERT_EQ(RowsOf("p1.res").size(), 1u) << CollectorText();
  bool erased = false;
  timer_ = std::make_unique<QTimer>();
  timer_->setInterval(0);
  QObject::connect(timer_.get(), &QTimer::timeout, [&] {
    if (!w || !vq::BusyOperation::IsRunning(w, vq::wb::kSequencePlayerWork) || vq::BusyOperation::IsRunning(w, vq::wb::kStepWork) ||
        State().StepIndex != 2)
      return;
    timer_->stop();
    erased = true;
    QTest::mouseClick(Collector()->Command1(1), Qt::LeftButton);  // "Erase all data"
  });
  timer_->start();
  ClickToolOf(*w, analysis_key::kRun);
  ASSERT_TRUE(erased);
  ASSERT_EQ(State().StepIndex, kFileCount);
  for (const char* f : {"p1.res", "p2.res"}) EXPECT_TRUE(RowsOf(f).empty()) << f << "\n" << CollectorText();
  for (const char* f : {"p3.res", "p4.res"}) EXPECT_EQ(RowsOf(f).size(), 1u) << f << "\n" << CollectorText();
}

class PlayCloseTest : public MainWindowPlayTest, public ::testing::WithParamInterface<const char*> {};

// The close box clicked while the second file loads is held to the play's
// yield after that file; the close key (Ctrl+W) is typed at that yield.
// Either way the play stops there and the window closes: no further file is
// loaded. (Under a real keyboard, keys typed during a load wait in the
// queue for that yield.)
TEST_P(PlayCloseTest, StopsThePlayAndClosesTheWindowWithinOneFile) {
  const std::string how = GetParam();
  QPointer<NewAnalyse> w = OpenFromMainWindow();
  ASSERT_FALSE(w.isNull());
  auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(frame, nullptr);
  // The keys go where the user's keyboard sends them: the focus widget of
  // the active window, here the quantity list.
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  if (how == "close_key_after_a_click_on_the_map") {
    // The map clicked (no tool chosen): the picture has the focus, and each
    // load of the play takes the picture out of use for a while.
    QTest::mouseClick(w->PicAna, Qt::LeftButton, {}, w->PicAna->rect().center());
  } else {
    w->Combo2->setFocus();
  }
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  ASSERT_TRUE(w->isAncestorOf(QApplication::focusWidget()));

  // The run loads the file shown first: its second load is file 2's.
  const int second = w->LoadCount + 2;
  int loadsAtClose = -1;
  timer_ = std::make_unique<QTimer>();
  timer_->setInterval(0);
  QObject::connect(timer_.get(), &QTimer::timeout, [&] {
    if (!w || w->LoadCount != second) return;
    const bool atThePlaysYield =
        vq::BusyOperation::IsRunning(w, vq::wb::kSequencePlayerWork) && !vq::BusyOperation::IsRunning(w, vq::wb::kStepWork);
    if (how == "close_box" ? !vq::BusyOperation::IsRunning(w, vq::wb::kLoadWork) : !atThePlaysYield) return;
    timer_->stop();
    loadsAtClose = w->LoadCount;
    if (how == "close_box") {
      for (QAction* action : frame->systemMenu()->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Close"))) action->trigger();
    } else {
      // The platform's close key: Ctrl+W under X11, Ctrl+F4 elsewhere.
      const QKeyCombination close = QKeySequence(QKeySequence::Close)[0];
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      QTest::keyClick(QApplication::focusWidget(), close.key(), close.keyboardModifiers());
    }
  });
  timer_->start();
  ClickToolOf(*w, analysis_key::kRun);
  ASSERT_EQ(loadsAtClose, second) << "the load of file 2 was not reached";
  EXPECT_EQ(State().StepIndex, 2) << "the play went on after the close";
  EXPECT_EQ(State().SequenceRunning, 0);
  EXPECT_TRUE(WaitFor([&] { return w.isNull(); })) << "the window did not close";
  EXPECT_EQ(WorkWindowInstance(WorkWindow::Analysis), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, PlayCloseTest,
                         ::testing::Values("close_box", "close_key", "close_key_after_a_click_on_the_map"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace tools_test
