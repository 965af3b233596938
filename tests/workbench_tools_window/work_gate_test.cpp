// Work under way in the analysis window. Each work of the window (the load
// of a file, a step to the next file, a redraw under the forming-limit
// determination, which takes the profile again, and the stress-intensity
// computation of a crack) lets the event loop run. Every user action that
// the window offers is fired through its real widgets inside each of those
// yields, one at a time; afterwards the window must show and hold exactly
// what the work alone gives (its picture, scale labels, step, boxes, graph,
// collector rows and dialogs), and what it shows must be what a fresh
// redraw draws. The close box is held until the work has ended, and a
// frame minimised meanwhile finishes its work.
//
// The yields are found by counting: a timer of no delay fires once per
// yield, and the action is fired at the k-th one, for every k that the work
// reaches.
#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QWindow>
#include <climits>
#include <cmath>
#include <functional>

#include "busy_operation.h"
#include "commands_fixture.h"
#include "core/main_form.h"
#include "picture_box.h"
#include "real_mouse.h"
#include "text_file_opener.h"
#include "tools/graph_panel.h"
#include "tools/stress_intensity.h"

namespace tools_test {
namespace {

// How the window answers an action fired inside its work.
enum class Answer {
  Refused,         // nothing of it happens: the window is as the work alone leaves it
  ClosedAfterWork, // the window stays open to the work's end, then closes
  Minimised,       // the frame is minimised; the work ends as it would have
  CollectorClosedAfterWork,  // the data collector stays to the work's end, then closes
};

struct Action {
  std::string name;
  Answer answer;
  std::function<void(NewAnalyse&)> fire;
};

vq::tools::GraphPanel& Panel(NewAnalyse& w) { return *AnalysisTools::Of(w)->Graph; }

QMdiSubWindow* FrameOf(NewAnalyse& w) { return qobject_cast<QMdiSubWindow*>(w.parentWidget()); }

// An item of the frame's system menu ("Minimize", "Close").
void TriggerFrameMenu(NewAnalyse& w, const QString& item) {
  QMdiSubWindow* frame = FrameOf(w);
  ASSERT_NE(frame, nullptr);
  for (QAction* action : frame->systemMenu()->actions())
    if (action->text().remove(QLatin1Char('&')).startsWith(item)) return action->trigger();
  ADD_FAILURE() << "no " << item.toStdString() << " in the frame's menu";
}

void Click(QWidget* w) {
  if (w) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Every action the window offers, through its real widgets.
std::vector<Action> Actions() {
  std::vector<Action> a;
  namespace ak = analysis_key;
  for (const char* key : {ak::kParametre, ak::kClf, ak::kPoint, ak::kTrait, ak::kRectangle, ak::kSlider, ak::kJauge,
                          ak::kRosette, ak::kSaveAos, ak::kInitial, ak::kPreviousFile, ak::kNextFile, ak::kFinal,
                          ak::kRun, ak::kFilm, ak::kFilm2})
    a.push_back({std::string("toolbar ") + key, Answer::Refused, [key](NewAnalyse& w) {
                   Click(w.Toolbar1->widgetForAction(w.Toolbar1->button(key).action()));
                 }});
  const auto key = [](const char* name, auto widget, Qt::Key k) {
    return Action{name, Answer::Refused, [widget, k](NewAnalyse& w) { QTest::keyClick(widget(w), k); }};
  };
  a.push_back(key("step list", [](NewAnalyse& w) { return w.Combo4; }, Qt::Key_Down));
  a.push_back(key("quantity list", [](NewAnalyse& w) { return w.Combo2; }, Qt::Key_Down));
  a.push_back(key("stored selections", [](NewAnalyse& w) { return w.Combo1; }, Qt::Key_Down));
  a.push_back(key("selection name entered", [](NewAnalyse& w) { return w.Combo1->lineEdit(); }, Qt::Key_Return));
  a.push_back(key("smoothing list", [](NewAnalyse& w) { return w.SmoothCombo; }, Qt::Key_Down));
  a.push_back(key("amplification entered", [](NewAnalyse& w) { return w.TextMagni; }, Qt::Key_Return));
  a.push_back(key("colour levels", [](NewAnalyse& w) { return w.VScroll1; }, Qt::Key_Up));
  a.push_back(key("key on the picture", [](NewAnalyse& w) { return w.PicAna; }, Qt::Key_Plus));
  const auto click = [](const char* name, auto widget) {
    return Action{name, Answer::Refused, [widget](NewAnalyse& w) { Click(widget(w)); }};
  };
  a.push_back(click("Amplification", [](NewAnalyse& w) { return w.Amplification; }));
  a.push_back(click("Smoothing", [](NewAnalyse& w) { return w.Interpolation; }));
  a.push_back(click("Substract mean", [](NewAnalyse& w) { return w.SubMeanCheck; }));
  a.push_back(click("Show Bad Pattern", [](NewAnalyse& w) { return w.Bad; }));
  a.push_back(click("Show Reference", [](NewAnalyse& w) { return w.ShowReference; }));
  a.push_back(click("Show Picture", [](NewAnalyse& w) { return w.PictureShow; }));
  a.push_back(click("Show IsoValue", [](NewAnalyse& w) { return w.ShowIsoCheck; }));
  a.push_back(click("distortion box", [](NewAnalyse& w) { return w.OkDistor; }));
  a.push_back(click("out of range colours", [](NewAnalyse& w) { return w.Deborde; }));
  a.push_back(click("Final -> Initial", [](NewAnalyse& w) { return w.Option2[1]; }));
  a.push_back(click("on final picture", [](NewAnalyse& w) { return w.Option3[1]; }));
  a.push_back(click("Grey Level", [](NewAnalyse& w) { return w.StyleColor[1]; }));
  a.push_back(click("Auto adjust Min-Max", [](NewAnalyse& w) { return w.OptionMinMax[2]; }));
  a.push_back(click("Edit", [](NewAnalyse& w) { return w.EditButton; }));
  a.push_back(click("lower scale label", [](NewAnalyse& w) { return w.LabEchelle[0]; }));
  a.push_back(click("axes symbol", [](NewAnalyse& w) { return w.Repere; }));
  a.push_back(click("zoom button", [](NewAnalyse& w) { return w.Command1; }));
  a.push_back(click("graph toggle", [](NewAnalyse& w) { return w.Image1; }));
  a.push_back(click("left click on the picture", [](NewAnalyse& w) { return w.PicAna; }));
  a.push_back({"right click on the picture", Answer::Refused, [](NewAnalyse& w) {
                 QTest::mouseClick(w.PicAna, Qt::RightButton, {}, w.PicAna->rect().center());
               }});
  a.push_back({"double click on the picture", Answer::Refused,
               [](NewAnalyse& w) { vqtest::RealDoubleClick(w.PicAna, w.PicAna->rect().center()); }});
  // The tools' boxes in the graph panel.
  a.push_back(click("side Left", [](NewAnalyse& w) { return Panel(w).Option1[1]; }));
  a.push_back(click("Epsilon II", [](NewAnalyse& w) { return Panel(w).OptionE[1]; }));
  a.push_back(click("Second derivativ", [](NewAnalyse& w) { return Panel(w).SecondCheck; }));
  a.push_back(click("click on the graph", [](NewAnalyse& w) { return Panel(w).Graphe; }));
  a.push_back({"double click on the graph", Answer::Refused, [](NewAnalyse& w) {
                 vqtest::RealDoubleClick(Panel(w).Graphe, Panel(w).Graphe->rect().center());
               }});
  a.push_back({"points entered", Answer::Refused, [](NewAnalyse& w) {
                 QPlainTextEdit* box = Panel(w).TextCLF;
                 box->setPlainText(QStringLiteral(" 1 ; 2 ; \n 3 ; 4 ; \n 5 ; 6 ; \n 7 ; 8 ; \n 9 ; 10 ; \n 11 ; 12 ; \n"));
                 QTest::keyClick(box, Qt::Key_Return);
               }});
  a.push_back({"section bar", Answer::Refused,
               [](NewAnalyse& w) { QTest::keyClick(Panel(w).PosScroll, Qt::Key_Right); }});
  // The data collector, a window of its own that acts on this one.
  a.push_back({"Erase all data", Answer::Refused, [](NewAnalyse&) {
                 if (auto* info = qobject_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector)))
                   Click(info->Command1(1));
               }});
  // Its close box, as the window system sends it.
  a.push_back({"close box of the data collector", Answer::CollectorClosedAfterWork, [](NewAnalyse&) {
                 QWidget* info = WorkWindowInstance(WorkWindow::DataCollector);
                 if (!info || !info->windowHandle()) return;
                 QCloseEvent close;
                 QSpontaneKeyEvent::setSpontaneous(&close);
                 qApp->notify(info->windowHandle(), &close);
               }});
  a.push_back({"minimise the frame", Answer::Minimised,
               [](NewAnalyse& w) { TriggerFrameMenu(w, QStringLiteral("Minimize")); }});
  a.push_back({"close box", Answer::ClosedAfterWork,
               [](NewAnalyse& w) { TriggerFrameMenu(w, QStringLiteral("Close")); }});
  return a;
}

// What the window shows and holds, and what the work has written and asked.
struct Shown {
  int32_t step = 0, code = 0, pickMode = 0, nbox = 0, fissure = 0, flcSamples = 0, graphView = 0;
  double viewZoom = 0, sectionStartY = 0;
  std::string title, label1, labels;  // the labels joined by "|"
  QImage picture, graph;
  QSize box;
  std::string limit;
  std::vector<int32_t> used;
  bool listShown = false;
  // Every box of the window: buttons' ticks, lists' choices, texts, bars.
  std::string boxes;
  std::string collectorAdded;
  std::size_t messages = 0, inputs = 0, files = 0, textsOpened = 0;
};

std::string Boxes(QWidget& root) {
  QStringList out;
  for (QAbstractButton* b : root.findChildren<QAbstractButton*>())
    if (b->isCheckable()) out.push_back(b->objectName() + b->text() + (b->isChecked() ? ":1" : ":0"));
  for (QComboBox* c : root.findChildren<QComboBox*>())
    out.push_back(c->objectName() + QString::number(c->currentIndex()) + c->currentText());
  for (QLineEdit* e : root.findChildren<QLineEdit*>()) out.push_back(e->objectName() + e->text());
  for (QScrollBar* s : root.findChildren<QScrollBar*>())
    if (s->objectName() == QLatin1String("VScroll1")) out.push_back(QString::number(s->value()));
  return out.join(QLatin1Char('|')).toStdString();
}

std::string CollectorNow() {
  auto* info = qobject_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector));
  return info ? info->Text() : std::string();
}

class WorkGateTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    StartFolder();
    vq::SetTextFileOpener([this](const QString&) {
      ++textsOpened_;
      return true;
    });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    vq::SetTextFileOpener({});
  }

  // A neck across x = 100 whose height differs from file to file.
  fs::path Neck(const std::string& name, double height) {
    vqtest::SyntheticResult r;
    r.field = [height](double x, double y, double& u, double& v) {
      const double spread = 20.0;
      u = 0.02 * (x - 100) + height * spread * std::sqrt(M_PI) / 2 * std::erf((x - 100) / spread);
      v = -0.01 * (y - 80);
    };
    return vqtest::WriteSyntheticResult(dir_, name, r);
  }

  // The main window, "Analyse" clicked on a sequence of two necks: the
  // analysis window in its frame, its first file shown.
  NewAnalyse* OpenSequence() {
    Neck("a.res", 0.1);
    Neck("b.res", 0.2);
    return AnalyseFrom(MainWindow(), Sequence("neck.seq", {"a.don", "b.don"}));
  }

  // The analysis line tool as the toolbar leaves it, and a drag that ended at (x1, y1).
  static void DragLine(NewAnalyse& w, AnalysisLineKinds kind, double x0, double y0, double x1, double y1) {
    WorkbenchState& s = State();
    AnalysisTools* tools = AnalysisTools::Of(w);
    s.PickMode = PickAnalysisLine;
    tools->AnalysisLineKind = kind;
    w.Toolbar1->button(analysis_key::kClf).setPressed(true);
    s.DragX0 = x0;
    s.DragY0 = y0;
    s.DragX1 = x1;
    s.DragY1 = y1;
    tools->Line1->setLine(x0, y0, x1, y1);
    tools->Line1->show();
  }

  // A crack from (60, 80) to its tip at (110, 80), its table started.
  static void DrawCrack(NewAnalyse& w) {
    WorkbenchState& s = State();
    ShowInfo();
    s.CollectorTitle = vq::tools::StressIntensityTitle(s);
    s.CollectorHeads = vq::tools::StressIntensityHeads(s, AnalysisTools::Of(w)->PickingExtra(1));
    ResetCollector();
    DragLine(w, AnalysisLineKinds::CrackLine, 110, 80, 60, 80);
    AnalysisTools::Of(w)->ReleaseCrackLine(60, 80);
    // Two stored selections of it, so that the stored selections' box has
    // another one to choose.
    for (const char* name : {"crackA", "crackB"}) {
      w.Combo1->setEditText(QString::fromLatin1(name));
      AnalysisTools::Of(w)->StoreNamedAosFromBox();
    }
    ASSERT_GE(w.Combo1->count(), 2);
    w.Combo1->setCurrentIndex(0);
  }

  Shown Take(NewAnalyse& w, std::size_t collectorFrom) {
    const WorkbenchState& s = State();
    Shown t;
    t.step = s.StepIndex;
    t.code = s.DisplayCode;
    t.pickMode = s.PickMode;
    t.nbox = s.NboxAOS;
    t.fissure = s.FissureDefined;
    t.flcSamples = s.FlcSampleCount;
    t.graphView = s.GraphViewShown;
    t.viewZoom = s.ViewZoom;
    t.sectionStartY = s.FlcSectionStart.y;
    t.title = w.Titre->text().toStdString();
    t.label1 = w.Label1->text().toStdString();
    for (QLabel* label : w.LabEchelle) t.labels += label->text().toStdString() + "|";
    t.picture = w.PicAna->image();
    t.box = w.PicAna->size();
    t.graph = Panel(w).Graphe->image();
    t.limit = Panel(w).LabMax->text().toStdString();
    t.used.assign(s.FlcUsed.begin(), s.FlcUsed.end());
    t.listShown = Panel(w).TextCLF->isVisible();
    t.boxes = Boxes(w);
    const std::string collector = CollectorNow();
    t.collectorAdded = collector.size() >= collectorFrom ? collector.substr(collectorFrom) : "(erased)" + collector;
    // The dialogs asked since the run began.
    t.messages = dialogs_.messages.size() - asked_.messages;
    t.inputs = dialogs_.inputs.size() - asked_.inputs;
    t.files = dialogs_.fileRequests.size() - asked_.files;
    t.textsOpened = textsOpened_ - asked_.textsOpened;
    return t;
  }

  // `pictures`: the picture and the graph too (a minimised frame lays its
  // window out again, in another size, when it is shown again).
  static void ExpectSame(const Shown& got, const Shown& want, bool pictures = true) {
    EXPECT_EQ(got.step, want.step);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.pickMode, want.pickMode);
    EXPECT_EQ(got.nbox, want.nbox);
    EXPECT_EQ(got.fissure, want.fissure);
    EXPECT_EQ(got.flcSamples, want.flcSamples);
    EXPECT_EQ(got.graphView, want.graphView);
    EXPECT_EQ(got.viewZoom, want.viewZoom);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.label1, want.label1);
    EXPECT_EQ(got.labels, want.labels);
    EXPECT_TRUE(!pictures || got.picture == want.picture)
        << "the picture differs: " << got.picture.width() << "x" << got.picture.height() << " against "
        << want.picture.width() << "x" << want.picture.height() << " box " << got.box.width() << "x" << got.box.height() << " against " << want.box.width() << "x" << want.box.height();
    EXPECT_EQ(got.listShown, want.listShown);
    EXPECT_EQ(got.collectorAdded, want.collectorAdded);
    EXPECT_EQ(got.messages, want.messages);
    EXPECT_EQ(got.inputs, want.inputs);
    EXPECT_EQ(got.files, want.files);
    EXPECT_EQ(got.textsOpened, want.textsOpened);
    EXPECT_EQ(got.sectionStartY, want.sectionStartY);
    EXPECT_TRUE(!pictures || got.graph == want.graph) << "the graph differs";
    EXPECT_EQ(got.limit, want.limit);
    EXPECT_EQ(got.used, want.used);
    EXPECT_EQ(got.boxes, want.boxes);
  }

  // What the window shows is what a fresh redraw draws: the map, its scale
  // labels (the file shown's) and, under the determination, the graph.
  void ExpectFreshRedrawShowsTheSame(NewAnalyse& w) {
    const Shown before = Take(w, 0);
    w.PicAnaRefresh();
    const Shown fresh = Take(w, 0);
    EXPECT_TRUE(before.picture == fresh.picture) << "the map is not the file's";
    EXPECT_EQ(before.labels, fresh.labels) << "the scale labels are not the file's";
    EXPECT_EQ(before.title, fresh.title);
    EXPECT_TRUE(before.graph == fresh.graph) << "the graph is not the section's";
    EXPECT_EQ(before.sectionStartY, fresh.sectionStartY);
    EXPECT_EQ(State().StepIndex, w.Combo4->currentIndex() + 1) << "the step list names another file";
  }

  // Runs the work, firing `action` at its k-th yield (never when k is
  // INT_MAX). Returns the number of yields seen, and whether it fired.
  struct Run {
    int yields = 0;
    bool fired = false;
    bool openWhenFired = false;  // the window was still open right after the action
  };
  Run RunWork(NewAnalyse& w, const std::function<void(NewAnalyse&)>& work, const Action* action, int k) {
    QPointer<NewAnalyse> window(&w);
    Run run;
    asked_.messages = dialogs_.messages.size();
    asked_.inputs = dialogs_.inputs.size();
    asked_.files = dialogs_.fileRequests.size();
    asked_.textsOpened = textsOpened_;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!window || !vq::BusyOperation::WorkUnderWay(window)) return;
      if (++run.yields != k || !action) return;
      timer.stop();
      run.fired = true;
      action->fire(*window);
      run.openWhenFired = window && vq::BusyOperation::WorkUnderWay(window);
      // A menu that the action opened goes again.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    timer.start();
    work(w);
    timer.stop();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    return run;
  }

  // The table of one work: `prepare` brings the window to the work's start,
  // `work` runs it.
  void Table(const std::string& workName, const std::function<void(NewAnalyse&)>& setUp,
             const std::function<void(NewAnalyse&)>& prepare, const std::function<void(NewAnalyse&)>& work) {
    SCOPED_TRACE(workName);
    NewAnalyse* w = OpenSequence();
    ASSERT_NE(w, nullptr);
    setUp(*w);
    prepare(*w);
    std::size_t from = CollectorNow().size();
    const int yields = RunWork(*w, work, nullptr, INT_MAX).yields;
    ASSERT_GT(yields, 0) << "the work did not yield";
    const Shown reference = Take(*w, from);
    ExpectFreshRedrawShowsTheSame(*w);

    const std::vector<Action> actions = Actions();
    const auto closes = [](const Action& action) {
      return action.answer == Answer::ClosedAfterWork || action.answer == Answer::CollectorClosedAfterWork;
    };
    for (const Action& action : actions) {
      if (closes(action)) continue;
      for (int k = 1; k <= yields; ++k) {
        SCOPED_TRACE(action.name + " in yield " + std::to_string(k));
        QPointer<NewAnalyse> window(w);
        prepare(*w);
        from = CollectorNow().size();
        const Run run = RunWork(*w, work, &action, k);
        EXPECT_TRUE(run.fired);
        ASSERT_FALSE(window.isNull()) << "the window went";
        QApplication::processEvents();
        ASSERT_FALSE(window.isNull()) << "the window went";
        // A minimised window is compared as it is, then shown again.
        const Shown got = Take(*w, from);
        ExpectSame(got, reference, action.answer != Answer::Minimised);
        ExpectFreshRedrawShowsTheSame(*w);
        if (action.answer == Answer::Minimised) {
          EXPECT_TRUE(FrameOf(*w)->isMinimized());
          FrameOf(*w)->showNormal();
          QApplication::processEvents();
        }
        if (HasFatalFailure()) return;
      }
    }

    // The closes, in each yield, each on a window of its own: held until the
    // work has ended, which lists what it lists without the close.
    bool fresh = true;
    for (const Action& action : actions) {
      if (!closes(action)) continue;
      for (int k = 1; k <= yields; ++k) {
        SCOPED_TRACE(action.name + " in yield " + std::to_string(k));
        if (!fresh) {
          w = OpenSequence();
          ASSERT_NE(w, nullptr);
          setUp(*w);
        }
        fresh = false;
        prepare(*w);
        from = CollectorNow().size();
        QPointer<NewAnalyse> window(w);
        QPointer<QWidget> collector(WorkWindowInstance(WorkWindow::DataCollector));
        const Run run = RunWork(*w, work, &action, k);
        EXPECT_TRUE(run.fired);
        EXPECT_TRUE(run.openWhenFired) << "the analysis window closed inside its work";
        EXPECT_EQ(CollectorNow().substr(std::min(from, CollectorNow().size())), reference.collectorAdded);
        if (action.answer == Answer::ClosedAfterWork) {
          EXPECT_TRUE(WaitFor([&] { return window.isNull(); })) << "not closed after its work";
        } else if (collector) {
          EXPECT_TRUE(WaitFor([&] { return collector.isNull() || !collector->isVisible(); }))
              << "the collector did not close after the work";
          EXPECT_FALSE(window.isNull());
        }
      }
    }
  }

  std::size_t textsOpened_ = 0;
  Shown asked_;  // the dialogs asked before the run under way
};

TEST_F(WorkGateTest, InsideTheLoadOfAFile) {
  Table(
      "load", [](NewAnalyse&) {}, [](NewAnalyse&) {}, [](NewAnalyse& w) { w.OnTimer1Timer(); });
}

TEST_F(WorkGateTest, InsideAStepWithACrack) {
  Table(
      "step", [](NewAnalyse& w) { DrawCrack(w); }, [](NewAnalyse& w) { w.GoToStep(1); },
      [](NewAnalyse& w) { Click(w.Toolbar1->widgetForAction(w.Toolbar1->button(analysis_key::kNextFile).action())); });
}

TEST_F(WorkGateTest, InsideARedrawThatRunsTheDetermination) {
  Table(
      "redraw under the determination",
      [](NewAnalyse& w) {
        DragLine(w, AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
        AnalysisTools::Of(w)->ReleaseFlcLine(160, 80);
        ASSERT_EQ(State().DisplayCode, CodeFlcDetermination);
        ASSERT_EQ(State().FlcSampleCount, 79);
      },
      [](NewAnalyse&) {}, [](NewAnalyse& w) { w.PicAnaRefresh(); });
}

// The determination that the section bar asks for: a work of the analysis
// window too, although it runs in the graph panel.
TEST_F(WorkGateTest, InsideADeterminationAskedByTheSectionBar) {
  Table(
      "determination of the section bar",
      [](NewAnalyse& w) {
        DragLine(w, AnalysisLineKinds::FlcLine, 40, 80, 160, 80);
        AnalysisTools::Of(w)->ReleaseFlcLine(160, 80);
        ASSERT_EQ(State().FlcSampleCount, 79);
      },
      [](NewAnalyse& w) { Panel(w).PosScroll->setValue(50); },
      [](NewAnalyse& w) { QTest::keyClick(Panel(w).PosScroll, Qt::Key_Right); });
}

TEST_F(WorkGateTest, InsideTheStressIntensityOfACrack) {
  Table(
      "stress intensity", [](NewAnalyse& w) { DrawCrack(w); },
      [](NewAnalyse& w) { DragLine(w, AnalysisLineKinds::CrackLine, 110, 80, 60, 80); },
      [](NewAnalyse& w) { AnalysisTools::Of(w)->ReleaseCrackLine(60, 80); });
}

// The picture after its window changed size while the user did not watch
// it: in a minimised frame, or during a work whose status line took a
// second line for its message. What the window then shows is what a fresh
// redraw of a window of that size draws.
TEST_F(WorkGateTest, ARestoredWindowShowsThePictureOfItsSize) {
  NewAnalyse* w = OpenSequence();
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  const QString twoLines = QString(QStringLiteral("a message of the work that takes two lines ")).repeated(8);
  struct Case {
    const char* name;
    std::function<void(MDIForm1&)> whileMinimised;
  };
  const Case cases[] = {
      {"nothing changes", [](MDIForm1&) {}},
      {"the status line on two lines", [&](MDIForm1& m) { m.Label1()->setText(twoLines); }},
      {"the status line on one line", [](MDIForm1& m) { m.Label1()->setText(QStringLiteral(" Ready")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerFrameMenu(*w, QStringLiteral("Minimize"));
    QApplication::processEvents();
    ASSERT_TRUE(FrameOf(*w)->isMinimized());
    c.whileMinimised(*main_);
    QApplication::processEvents();
    TriggerFrameMenu(*w, QStringLiteral("Restore"));
    QApplication::processEvents();
    ASSERT_FALSE(FrameOf(*w)->isMinimized());
    ASSERT_TRUE(w->PicAna->isVisible());
    const QImage shown = w->PicAna->image();
    w->PicAnaRefresh();
    EXPECT_TRUE(shown == w->PicAna->image()) << "the picture is not the one of its size "
                                              << w->PicAna->width() << "x" << w->PicAna->height();
  }
}

// The window minimised, the main window made smaller, the window shown
// again: while minimised its frame keeps its minimised size, and shown again
// it fits the client area as at every change of the client area.
TEST_F(WorkGateTest, AFrameShownAgainFitsTheClientArea) {
  NewAnalyse* w = OpenSequence();
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  QWidget* frame = FrameOf(*w);
  QWidget* client = main_->ClientMdi()->viewport();
  ASSERT_EQ(frame->geometry(), QRect(QPoint(0, 0), client->size()));
  for (const QSize mainSize : {QSize(700, 520), QSize(1000, 700), QSize(640, 480)}) {
    SCOPED_TRACE(std::to_string(mainSize.width()) + "x" + std::to_string(mainSize.height()));
    TriggerFrameMenu(*w, QStringLiteral("Minimize"));
    QApplication::processEvents();
    ASSERT_TRUE(frame->isMinimized());
    const QSize minimised = frame->size();
    main_->resize(mainSize);
    QApplication::processEvents();
    EXPECT_EQ(frame->size(), minimised) << "a minimised frame made " << frame->width() << "x" << frame->height();
    TriggerFrameMenu(*w, QStringLiteral("Restore"));
    QApplication::processEvents();
    ASSERT_FALSE(frame->isMinimized());
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), client->size()))
        << "shown again at " << frame->width() << "x" << frame->height() << " in " << client->width() << "x"
        << client->height();
    // What it shows is what a fresh redraw of its size draws.
    const QImage shown = w->PicAna->image();
    w->PicAnaRefresh();
    EXPECT_TRUE(shown == w->PicAna->image());
  }
}

// A crack computed shows its messages on the main window's status line,
// which takes a second line for some of them and gives it back for others:
// from the second crack on, the analysis window loses height during the
// work and gets it back after the work's own redraw. Each of those cracks,
// drawn one after the other on one window, leaves the map of the window's
// size. (The first one's message lowers the window after its redraw: a
// picture made lower keeps its drawing, as the layout tests check.)
TEST_F(WorkGateTest, CracksDrawnOneAfterAnotherShowTheMapOfTheWindowsSize) {
  NewAnalyse* w = OpenSequence();
  ASSERT_NE(w, nullptr);
  WorkbenchState& s = State();
  ShowInfo();
  s.CollectorTitle = vq::tools::StressIntensityTitle(s);
  s.CollectorHeads = vq::tools::StressIntensityHeads(s, AnalysisTools::Of(*w)->PickingExtra(1));
  ResetCollector();
  const auto pixel = [w](double x, double y) {
    return QPoint(static_cast<int>(std::lround(w->PicAna->toPixelX(x))),
                  static_cast<int>(std::lround(w->PicAna->toPixelY(y))));
  };
  for (int crack = 1; crack <= 4; ++crack) {
    SCOPED_TRACE("crack " + std::to_string(crack));
    s.PickMode = PickAnalysisLine;
    AnalysisTools::Of(*w)->AnalysisLineKind = AnalysisLineKinds::CrackLine;
    s.FissureDefined = 0;
    // The tip where the press is, the crack's start where the release is.
    const QPoint tip = pixel(110, 80), start = pixel(60 + crack, 80);
    QTest::mousePress(w->PicAna, Qt::LeftButton, {}, tip);
    QMouseEvent move(QEvent::MouseMove, QPointF(start), w->PicAna->mapToGlobal(QPointF(start)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->PicAna, &move);
    QTest::mouseRelease(w->PicAna, Qt::LeftButton, {}, start);
    QApplication::processEvents();
    ASSERT_EQ(s.FissureDefined, -1);
    if (crack == 1) continue;
    const QImage shown = w->PicAna->image();
    w->PicAnaRefresh();
    EXPECT_TRUE(shown == w->PicAna->image()) << "the map is not the one of the window's size";
  }
}

}  // namespace
}  // namespace tools_test
