// The editor window as the input-data window opens it: the first data file a
// second after opening, the two equal views, the blinking hints, closing at
// any time; the two toolbars' buttons clicked for real; the named
// area-of-interest sets stored and loaded through the name box.
#include <QApplication>
#include <QGroupBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QDeadlineTimer>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "core/work_windows.h"
#include "editor/aoi_sets.h"
#include "editor/area_form.h"
#include "editor/data_file_writer.h"
#include "editor/editor_pictures.h"
#include "editor/pattern_grid.h"
#include "editor/start_point_search.h"
#include "job_data.h"
#include "editor_window_fixture.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "profile.h"
#include "result_records.h"
#include "speckle.h"
#include "test_files.h"
#include "text_file.h"

using namespace editor_test;
using namespace vq::wb;


TEST_F(EditorWindowTest, ViewsStayEmptyThenDataFileOneAppears) {
  Pictures(240, 180);
  DataFile("[OUTLINES]\r\n  Number=1\r\n  Nbox1=5\r\n  x1-1=20\r\n  y1-1=20\r\n  x1-2=220\r\n  y1-2=20\r\n"
           "  x1-3=220\r\n  y1-3=160\r\n  x1-4=20\r\n  y1-4=160\r\n  x1-5=20\r\n  y1-5=20\r\n");
  Open();
  EXPECT_EQ(State().DataInputActive, -1);
  EXPECT_EQ(form_->FirstLoadCount, 0);
  EXPECT_FALSE(form_->PicRef->isEnabled());
  EXPECT_TRUE(State().PicRefPath.empty());
  ASSERT_TRUE(WaitFor([this] { return form_->FirstLoadCount == 1; }));
  EXPECT_TRUE(form_->PicRef->isEnabled());
  EXPECT_EQ(form_->Text1->text(), "a.don");
  EXPECT_EQ(State().NbOutline, 2);
  EXPECT_GT(State().NbPat, 0);
  Save(form_.get(), "editor_first_load.png");
  // Only once per opening.
  QTest::qWait(1200);
  EXPECT_EQ(form_->FirstLoadCount, 1);

  // The grid shown.
  Click(Bar2(), "grille");
  EXPECT_NE(form_->GridShown, 0);
  Save(form_.get(), "editor_grid_shown.png");
}

TEST_F(EditorWindowTest, TheTwoViewsAreEqualHalvesAfterAResize) {
  Pictures(120, 90);
  DataFile();
  Open();
  for (QSize size : {QSize(1001, 500), QSize(700, 420), QSize(1283, 611)}) {
    form_->resize(size);
    QCoreApplication::processEvents();
    const QRect r = form_->PicRef->geometry(), d = form_->PicDef->geometry();
    EXPECT_EQ(r.width(), d.width());
    EXPECT_EQ(r.height(), d.height());
    EXPECT_EQ(r.top(), d.top());
    EXPECT_EQ(d.left(), r.right() + 1);
    EXPECT_EQ(r.left(), form_->Toolbar2->width());
    // Below the top toolbar and the band that holds the two frames.
    const QRect frames = form_->Frame1->geometry().united(form_->Frame2->geometry());
    EXPECT_EQ(frames.top(), form_->Toolbar1->height());
    EXPECT_EQ(r.top(), frames.bottom() + 1);
    // Each picture's label along its view's bottom edge up to the zoom
    // button in the bottom-right corner.
    QCoreApplication::processEvents();
    for (auto [view, label, zoom] : {std::tuple{form_->PicRef, form_->Label1, form_->Command1},
                                     std::tuple{form_->PicDef, form_->Label2, form_->Command2}}) {
      EXPECT_EQ(label->geometry().bottom(), view->height() - 1);
      EXPECT_EQ(label->x(), 0);
      EXPECT_EQ(label->width(), view->width() - zoom->width());
      EXPECT_EQ(zoom->geometry().bottomRight(), QPoint(view->width() - 1, view->height() - 1));
    }
  }
  // Too small for the toolbars: the views stay where they were.
  const QRect before = form_->PicRef->geometry();
  form_->resize(form_->Toolbar2->sizeHint().width() - 1, 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->PicRef->geometry(), before);
}

TEST_F(EditorWindowTest, ClosingWithinTheFirstSecondIsSafeAndEndsTheDataInput) {
  Pictures(120, 90);
  DataFile();
  Open();
  QPointer<AreaForm> watch(form_.get());
  form_->close();
  form_.reset();
  EXPECT_EQ(State().DataInputActive, 0);
  QTest::qWait(1500);  // the first-load timer died with the window
  EXPECT_TRUE(State().PicRefPath.empty());
  EXPECT_TRUE(watch.isNull());
}

TEST_F(EditorWindowTest, HintsBlinkAfterTheGridAndStopInStartPointMode) {
  Pictures(240, 180);
  DataFile("[OUTLINES]\r\n  Number=1\r\n  Nbox1=5\r\n  x1-1=20\r\n  y1-1=20\r\n  x1-2=220\r\n  y1-2=20\r\n"
           "  x1-3=220\r\n  y1-3=160\r\n  x1-4=20\r\n  y1-4=160\r\n  x1-5=20\r\n  y1-5=20\r\n");
  OpenLoaded();
  ASSERT_TRUE(form_->Timer1->isActive());
  int flips = 0;
  bool last = !form_->FlashInfo->isHidden();
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!form_->FlashInfo->isHidden() != last) ++flips;
    last = !form_->FlashInfo->isHidden();
  });
  probe.start(50);
  EXPECT_TRUE(WaitFor([&] { return flips >= 2; }));
  probe.stop();
  EXPECT_TRUE(Bar2().button(key::kInitialSolution).enabled());
  Click(Bar2(), "InitialSolution");
  EXPECT_TRUE(form_->StartPointMode);
  EXPECT_FALSE(form_->Timer1->isActive());
  EXPECT_TRUE(form_->FlashInfo->isHidden());
  EXPECT_FALSE(Bar2().button(key::kRectangle).enabled());
  EXPECT_FALSE(Bar2().button(key::kAllSelect).enabled());
  Save(form_.get(), "editor_start_point_mode.png");
}

TEST_F(EditorWindowTest, ToolbarsStartStateAndToolChoices) {
  Pictures(120, 90);
  DataFile();
  Open();
  // Only "Parametre" usable on the first toolbar, "enddata" missing.
  for (const char* key : {"SaveAOI", "previousdata", "nextdata", "enddata"})
    EXPECT_FALSE(Bar1().button(key).enabled()) << key;
  EXPECT_TRUE(Bar1().button(key::kParametre).enabled());
  EXPECT_FALSE(Bar1().button(key::kEndData).visible());
  for (const char* key : {"allselect", "slider", "jauge", "rosette", "clf", "trait", "rectangle", "libre", "grille",
                          "trashlast", "trash"})
    EXPECT_TRUE(Bar2().button(key).enabled()) << key;
  EXPECT_FALSE(Bar2().button(key::kGrille).pressed());
  EXPECT_FALSE(Bar2().button(key::kInitialSolution).enabled());
  EXPECT_FALSE(form_->AutoSearch);

  // Gauge types: slider, jauge, rosette give 2, 0, 1; a later area tool keeps 1.
  struct Step {
    const char* key;
    int mode, gauge;
  };
  for (const Step& k : {Step{"slider", 1, 2}, Step{"jauge", 2, 0}, Step{"rosette", 3, 1}, Step{"trait", 4, 1},
                        Step{"rectangle", 5, 1}, Step{"libre", 6, 1}, Step{"clf", 7, 1}}) {
    Click(Bar2(), k.key);
    EXPECT_EQ(form_->ToolMode, k.mode) << k.key;
    EXPECT_EQ(form_->GaugeKind, k.gauge) << k.key;
  }
  // Which buttons forget the forming-limit area and the crack.
  struct Flags {
    const char* key;
    bool flcKept, crackKept;
  };
  WorkbenchState& s = State();
  for (const Flags& k : {Flags{"slider", false, false}, Flags{"libre", false, false}, Flags{"clf", false, false},
                         Flags{"trash", false, true}, Flags{"grille", true, true}}) {
    s.FlcDefined = s.FissureDefined = -1;
    form_->FlcBandPending = -1;
    Click(Bar2(), k.key);
    EXPECT_EQ(s.FlcDefined != 0, k.flcKept) << k.key;
    EXPECT_EQ(s.FissureDefined != 0, k.crackKept) << k.key;
    EXPECT_EQ(form_->FlcBandPending, 0) << k.key;
  }
  // Slot 7's drop-down: the crack tool.
  QMenu* menu = form_->ClfMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  menu->actions()[1]->trigger();
  EXPECT_TRUE(form_->CrackTool);
  EXPECT_EQ(form_->ToolMode, ToolCrack);
  EXPECT_EQ(Bar2().button(key::kClf).toolTip(), "Special tool for the determination of KI");
  menu->actions()[0]->trigger();
  EXPECT_FALSE(form_->CrackTool);

  // The automatic search: once on, twice as it was.
  form_->AutoSearchMNU->trigger();
  EXPECT_TRUE(form_->AutoSearch);
  form_->AutoSearchMNU->trigger();
  EXPECT_FALSE(form_->AutoSearch);
}

TEST_F(EditorWindowTest, AllSelectTrashLastAndTheNoAnswers) {
  Pictures(640, 480);
  DataFile();
  OpenLoaded();
  WorkbenchState& s = State();
  Click(Bar2(), "allselect");
  ASSERT_EQ(s.NbOutline, 2);
  const std::vector<std::pair<int, int>> expected = {{15, 15}, {625, 15}, {625, 465}, {15, 465}, {15, 15}};
  ASSERT_EQ(s.Nbox[1], 5);
  for (std::size_t j = 1; j <= 5; ++j) {
    EXPECT_EQ(s.OutlineX[1][j], expected[j - 1].first);
    EXPECT_EQ(s.OutlineY[1][j], expected[j - 1].second);
  }
  EXPECT_GT(s.NbPat, 0);

  // A rosette's boxes go together, with the rosette.
  int slot = 0;
  ASSERT_NE(form_->JaugeCtrl1, nullptr);
  ASSERT_EQ(form_->JaugeCtrl1->Add(form_->PicRef->hDC(), RosetteGauge, 300, 200, 360, 200, nullptr, &slot), 0);
  ASSERT_TRUE(CreateBoxJauge(300, 200, 360, 200, RosetteGauge, slot, nullptr));
  ASSERT_GT(s.NbOutline, 3);  // more than one box
  Click(Bar2(), "trashlast");
  EXPECT_EQ(s.NbOutline, 2);
  EXPECT_EQ(form_->JaugeCtrl1->Enabled(slot), false);

  // With start points, No changes nothing.
  AddStart(100, 100);
  const int32_t outlines = s.NbOutline;
  for (const char* key : {"trash", "trashlast"}) {
    dialogs_.messageAnswers.push_back(vq::MsgResult::No);
    s.FlcDefined = -1;
    Click(Bar2(), key);
    EXPECT_EQ(s.NbOutline, outlines) << key;
    EXPECT_EQ(s.NbStart, 1) << key;
  }
  // "allselect" refuses when every outline slot is used.
  s.NbOutline = kMaxOutline + 1;
  const std::size_t told = dialogs_.messages.size();
  Click(Bar2(), "allselect");
  EXPECT_EQ(s.NbOutline, kMaxOutline + 1);
  EXPECT_EQ(dialogs_.messages.size(), told + 1);
  s.NbOutline = outlines;
  // "trashlast" on the only outline empties everything.
  dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
  Click(Bar2(), "trashlast");
  EXPECT_EQ(s.NbOutline, 1);
  EXPECT_EQ(s.NbPat, 0);
}

TEST_F(EditorWindowTest, AreaSetsStoredLoadedAndRefused) {
  Pictures(240, 180);
  DataFile();
  OpenLoaded();
  WorkbenchState& s = State();
  AddRectangle(20, 20, 200, 150);
  AddStart(60, 70, 3, -2, true);
  AddStart(120, 90, 0, 0, false);
  form_->Extras.names = {"Time"};
  form_->Extras.values = {"5"};
  s.FlcDefined = -1;
  s.xstrict = 4;
  s.ystrict = 5;
  QComboBox* box = form_->Combo1;
  EXPECT_EQ(box->currentText(), "Give a name to  the AOI");
  box->setEditText(" first ");
  EXPECT_TRUE(Bar1().button(key::kSaveAoi).enabled());
  Click(Bar1(), "SaveAOI");
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "first");
  // The set file, byte for byte.
  std::ifstream in(d_ + "/first-aoi.ini", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file,
            "[OUTLINES]\r\n; This section describes the bounding box of the work area\r\n  Number=01  \r\n"
            "  Nbox1= 05 \r\n  x1-1=0020\r\n  y1-1=0020\r\n  x1-2=0200\r\n  y1-2=0020\r\n  x1-3=0200\r\n"
            "  y1-3=0150\r\n  x1-4=0020\r\n  y1-4=0150\r\n  x1-5=0020\r\n  y1-5=0020\r\n"
            "[STARTPOINTS]\r\n; This section describes the startpoint for initial solution\r\n  Number=02  \r\n"
            "  x1=0060  \r\n  y1=0070  \r\n  du1=0003  \r\n  dv1=-002  \r\n  x2=0120  \r\n  y2=0090  \r\n"
            "[EXTRA]\r\n  Number= 1\r\n  name0=Time\r\n  value0=5\r\n"
            "[UNIT]\r\n  UnitNameX=Pixel\r\n  UnitPX= 1\r\n  UnitNameY=Pixel\r\n  UnitPY= 1\r\n"
            "[MATERIAL]\r\n  YOUNG= 210000\r\n  POISSON= .3\r\n"
            "[CLF]\r\n; This section is reserved for CLF application\r\n  xstrict=0004  \r\n  ystrict=0005  \r\n");
  vq::Profile ini;
  ASSERT_TRUE(ini.Load(s.IniPath));
  EXPECT_EQ(ini.GetString("AOI", "NUMBEROFAOI", ""), "1");
  EXPECT_EQ(ini.GetString("AOI", "NAME1", ""), "first");

  // Bad names and the carried set's name are refused; nothing is written.
  for (const char* bad : {"a/b", "..", "Temp", " Temp "}) {
    box->setEditText(bad);
    const std::size_t told = dialogs_.messages.size();
    Click(Bar1(), "SaveAOI");
    EXPECT_EQ(dialogs_.messages.size(), told + 1) << bad;
    EXPECT_EQ(box->count(), 1) << bad;
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(d_ + "/Temp-aoi.ini")));

  // Loading it back on an empty editor: the areas, the start points (the
  // unsolved one current), the forming-limit area.
  dialogs_.messageAnswers.push_back(vq::MsgResult::Yes);
  Click(Bar2(), "trash");
  ASSERT_EQ(s.NbOutline, 1);
  s.FlcDefined = 0;
  s.CurStart = 0;
  form_->OnCombo1Click(0);
  EXPECT_EQ(s.NbOutline, 2);
  EXPECT_EQ(s.NbStart, 2);
  EXPECT_EQ(s.StartSolved[1], -1);
  EXPECT_EQ(s.StartSolved[2], 0);
  EXPECT_EQ(s.CurStart, 2);
  EXPECT_NE(s.FlcDefined, 0);
  EXPECT_TRUE(form_->StartPointMode);

  // A missing set file empties the areas, without a message.
  const std::size_t told = dialogs_.messages.size();
  form_->LecAOI("nothing");
  EXPECT_EQ(s.NbOutline, 1);
  EXPECT_EQ(s.NbStart, 0);
  EXPECT_EQ(dialogs_.messages.size(), told);

  // The Delete key removes the selected name (its file stays); on an empty
  // list it does nothing.
  box->setCurrentIndex(0);
  QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
  EXPECT_EQ(box->count(), 0);
  ASSERT_TRUE(ini.Load(s.IniPath));
  EXPECT_EQ(ini.GetString("AOI", "NUMBEROFAOI", ""), "0");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(d_ + "/first-aoi.ini")));
  QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
  EXPECT_EQ(box->count(), 0);
}

TEST_F(EditorWindowTest, ThirtyNamesAreKept) {
  Pictures(120, 90);
  DataFile();
  Open();
  for (int i = 1; i <= 31; ++i) {
    form_->Combo1->setEditText(QString("set%1").arg(i));
    form_->StoreAOISet();
  }
  EXPECT_EQ(form_->Combo1->count(), 30);
  EXPECT_EQ(form_->Combo1->itemText(0), "set31");
  EXPECT_EQ(form_->Combo1->itemText(29), "set2");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(d_ + "/set1-aoi.ini")));
  // Storing under a listed name rewrites its file only.
  form_->Combo1->setEditText("set10");
  form_->StoreAOISet();
  EXPECT_EQ(form_->Combo1->count(), 30);
  EXPECT_EQ(form_->Combo1->itemText(0), "set31");
}

// A prepared data file opened by the editor as the input-data window hands
// it over: the first load restores its area and start point and completes
// the preview, the editor writes it again as its navigation does, and the
// real engine computes it to the known field.
TEST_F(EditorWindowTest, APreparedFileOpenedWrittenAndComputedByTheEngine) {
  const std::string engine = VQ_BIN_DIR "/dazeve";
  ASSERT_TRUE(std::filesystem::exists(engine)) << engine;
  const vqtest::DisplacementField field = vqtest::Affine(4.6, -2.7, 0.003, 0.0, 0.0, -0.002, 100, 100);
  vqtest::SpecklePair pair = vqtest::MakeSpecklePair(200, 200, 1214, field);
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", pair.reference));
  ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/def.bmp", pair.deformed));

  // The prepared file: an area and the start point the search finds.
  {
    WorkbenchState& s = State();
    s.PicRefPath = d_ + "/ref.bmp";
    s.PicDefPath = d_ + "/def.bmp";
    s.PicRefName = "ref.bmp";
    s.PicDefName = "def.bmp";
    s.LpatMin = s.LpatMax = 16;
    s.Lgrid = s.GridStep = 10;
    s.Interpolation = s.Dazeveation = 1;
    s.Precision = 100;
    std::string message;
    ASSERT_TRUE(TakePictures(&message)) << message;
    AddRectangle(36, 36, 164, 164);
    ASSERT_TRUE(BuildGrid(preview_).built);
    const int best = s.BestPatternOfOutline[1];
    const int x = s.PatX[static_cast<std::size_t>(best)], y = s.PatY[static_cast<std::size_t>(best)];
    StartPointSearch search;
    int32_t du = 0, dv = 0;
    ASSERT_TRUE(search.ChercheSoluArea(x, y, du, dv));
    AddStart(x, y, du, dv);
    s.SeqCount = 1;
    s.SeqFileName[1] = "a.don";
    s.SeqFilePath[1] = d_ + "/a.don";
    ASSERT_TRUE(SauveDonArea(1, "a.don", {}, {}, {}));
  }
  vq::wb::ResetState();
  vq::wb::SetStartupDefaults(State());
  State().StartDir = State().LastDir = d_;
  State().IniPath = d_ + "/dazeve.ini";
  State().CurrentFile = d_ + "/a.don";
  State().CurrentFileTitle = "a.don";

  OpenLoaded();
  WorkbenchState& s = State();
  EXPECT_EQ(s.NbOutline, 2);
  ASSERT_EQ(s.NbStart, 1);
  EXPECT_EQ(s.StartSolved[1], -1);
  EXPECT_TRUE(form_->StartPointMode);
  EXPECT_TRUE(form_->Preview.PropagationComplete);
  EXPECT_TRUE(Bar1().button(key::kNextData).enabled());
  ASSERT_TRUE(form_->SauveDonArea(1, "a.don"));
  ASSERT_TRUE(vq::WriteTextLinesAtomic(d_ + "/entre.dat", {"a.don"}));

  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DAZEVE_AUTO_ANSWER", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  run.setProcessEnvironment(env);
  run.start(QString::fromStdString(engine), {QString::fromStdString(d_), QString::fromStdString(d_)});
  ASSERT_TRUE(run.waitForStarted(30000));
  ASSERT_TRUE(run.waitForFinished(300000)) << "the engine did not end";
  std::vector<dz::PatternRecord> records;
  ASSERT_TRUE(vqtest::ReadResultRecords(dz::ResultPathFor(d_ + "/a.don"), records));
  ASSERT_EQ(static_cast<int>(records.size()), s.NbPat);
  int good = 0;
  double worst = 0;
  for (const auto& r : records) {
    if (r.flag != -1) continue;
    ++good;
    double u = 0, v = 0;
    field(r.x, r.y, u, v);
    worst = std::max(worst, std::hypot(r.d1 - u, r.d2 - v));
  }
  EXPECT_GE(good, static_cast<int>(records.size()) * 9 / 10);
  EXPECT_LT(worst, 0.05);
}
