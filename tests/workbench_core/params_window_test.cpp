// The parameters window: typed values validated on Enter, the yellow colour
// of an entry not yet taken, the transfer from the state, read-only mode.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "core/editor_operations.h"
#include "core/params_form.h"
#include "grid_tables.h"
#include "shell_fixture.h"

namespace vq::wb::test {
namespace {

// Colours the tests compare against: a field whose typed entry is still pending shows yellow text,
// and one whose entry was taken shows black.
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

// Each test starts the shell and opens the Parameters work window; SetUp stops the test if the
// start fails or if the window shown is not a Param.
class ParamsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    // qobject_cast yields null when the shown window is not a Param, and the next assertion
    // catches that.
    param_ = qobject_cast<Param*>(ShowWorkWindow(WorkWindow::Parameters));
    ASSERT_NE(param_, nullptr);
  }

  // Types `text` over the field's contents, then Enter.
  void Type(QLineEdit* field, const QString& text, bool enter = true) {
    // Selecting all and deleting first makes the new text replace the contents rather than be
    // inserted at the cursor. With enter false the entry stays pending, so several fields can be
    // filled and then taken by one later Enter.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    if (enter) QTest::keyClick(field, Qt::Key_Return);
  }

  // Reads the Text role of the palette, which is what the window changes to mark a pending entry.
  static QColor TextColour(QLineEdit* field) { return field->palette().color(QPalette::Text); }

  Param* param_ = nullptr;
};

TEST_F(ParamsTest, OpensWithItsInitialContentsCentred) {
  EXPECT_EQ(param_->windowTitle(), "Computational parameters");
  // The initial contents have no leading space, unlike the values the window writes back after an
  // Enter, such as " 9".
  EXPECT_EQ(param_->Text1()->text(), "9");
  EXPECT_EQ(param_->Text2()->text(), "9");
  EXPECT_EQ(param_->Text3()->text(), "9");
  EXPECT_EQ(param_->Text4()->text(), "100");
  EXPECT_EQ(param_->TextYoung()->text(), "210000");
  EXPECT_EQ(param_->TextPoisson()->text(), "0.3");
  EXPECT_TRUE(param_->Option2(1)->isChecked());  // Crossed
  EXPECT_TRUE(param_->Option1(1)->isChecked());  // Spline
  EXPECT_FALSE(param_->Check1()->isChecked());
  ASSERT_EQ(param_->SSTab1()->count(), 3);
  EXPECT_EQ(param_->SSTab1()->tabText(0), "Grey level parameters");
  EXPECT_EQ(param_->SSTab1()->tabText(1), "Grid parameters");
  EXPECT_EQ(param_->SSTab1()->tabText(2), "Material parameters");
  QWidget* frame = FrameOf(param_);
  QWidget* client = form_->ClientMdi()->viewport();
  // The frame centre may be up to 2 pixels from the viewport centre, which allows for integer
  // halving of odd sizes.
  EXPECT_NEAR(frame->geometry().center().x(), client->width() / 2, 2);
  EXPECT_NEAR(frame->geometry().center().y(), client->height() / 2, 2);
  for (int i = 0; i < 3; ++i) {
    param_->SSTab1()->setCurrentIndex(i);
    // Processing events lets the switched tab lay out its page before its size is measured.
    QCoreApplication::processEvents();
    // Nothing is cut: the window holds every tab's contents.
    QWidget* page = param_->SSTab1()->widget(i);
    EXPECT_GE(page->width(), page->minimumSizeHint().width()) << i;
    EXPECT_GE(page->height(), page->minimumSizeHint().height()) << i;
    // The screenshots are for a person to inspect; only a failed save fails the test.
    const QString name = QStringLiteral(VQ_TEST_OUTPUT_DIR "/parameters_window_%1.png").arg(i);
    ASSERT_TRUE(form_->grab().save(name));
  }

  // At the main window's smallest size the window still fits its client area.
  form_->resize(640, 480);
  // Closing and reopening makes the window place itself again within the smaller main window. The
  // grid tab is then selected before the fit is checked.
  CloseWorkWindow(WorkWindow::Parameters);
  param_ = qobject_cast<Param*>(ShowWorkWindow(WorkWindow::Parameters));
  param_->SSTab1()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  // Built from the origin and the client size, the rectangle is in the client's own coordinates,
  // which are the ones the frame geometry is compared in.
  QRect inside(QPoint(0, 0), client->size());
  EXPECT_TRUE(inside.contains(FrameOf(param_)->geometry())) << FrameOf(param_)->geometry().width();
  ASSERT_TRUE(form_->grab().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/parameters_window_small_main_window.png")));
}

// One row of the typed-value table: the texts typed into the min, max, grid and precision fields,
// then the state values expected after the Enter.
struct TypedCase {
  const char* what;
  const char* min;
  const char* max;
  const char* grid;
  const char* precision;
  int lpatMin, lpatMax, lgrid, gridStep, precisionValue;
};

TEST_F(ParamsTest, TypedValuesAreLimitedOnEnter) {
  // The rows show the rules. Min and max are swapped when min is larger, then min is raised to at
  // least 6 and max is lowered to at most 32: 40 and 4 become 4 and 40, then 6 and 32. Halves
  // round to even, so 8.5 gives 8 and 9.5 gives 10. Grid sizes are kept between 2 and 20, and the
  // step is the size made even downward, so 7 gives 6. A precision of 0 or 1002 falls back to 100.
  const TypedCase cases[] = {
      {"swapped, then clamped", "40", "4", "9", "100", 6, 32, 9, 8, 100},
      {"min only raised, max only lowered", "40", "50", "9", "100", 40, 32, 9, 8, 100},
      {"small min raised", "2", "4", "9", "100", 6, 4, 9, 8, 100},
      {"halves to even", "8.5", "9.5", "9", "100", 8, 10, 9, 8, 100},
      {"comma as decimal sign", "8,5", "12,5", "9", "100", 8, 12, 9, 8, 100},
      {"precision 0", "9", "9", "9", "0", 9, 9, 9, 8, 100},
      {"precision 1002", "9", "9", "9", "1002", 9, 9, 9, 8, 100},
      {"precision 1001 stays", "9", "9", "9", "1001", 9, 9, 9, 8, 1001},
      {"odd grid step", "9", "9", "7", "100", 9, 9, 7, 6, 100},
      {"grid step 1", "9", "9", "1", "100", 9, 9, 2, 2, 100},
      {"grid step 25", "9", "9", "25", "100", 9, 9, 20, 20, 100},
      {"empty fields", "", "", "", "", 6, 0, 2, 2, 100},
      {"not numbers", "abc", "x", "?", "-", 6, 0, 2, 2, 100},
      // Kept inside the 32-bit range; "1e5" reads 1 (up to the first other
      // character), so the two sizes are swapped.
      {"huge numbers", "99999999999999999999", "1e5", "-99999999999", "99999999999", 6, 32, 2, 2, 100},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Type(param_->Text1(), QString::fromLatin1(c.min), false);
    Type(param_->Text2(), QString::fromLatin1(c.max), false);
    // Every field is typed without Enter, so the rows also check that one Enter takes all four
    // pending entries at once.
    Type(param_->Text4(), QString::fromLatin1(c.precision), false);
    Type(param_->Text3(), QString::fromLatin1(c.grid), false);
    QTest::keyClick(param_->Text1(), Qt::Key_Return);  // one Enter takes every field
    const WorkbenchState& s = State();
    EXPECT_EQ(s.LpatMin, c.lpatMin);
    EXPECT_EQ(s.LpatMax, c.lpatMax);
    EXPECT_EQ(s.Lgrid, c.lgrid);
    EXPECT_EQ(s.GridStep, c.gridStep);
    // FlcBand is expected at four times the grid size; for example, 9 gives 36.
    EXPECT_EQ(s.FlcBand, 4 * c.lgrid);
    EXPECT_EQ(s.Precision, c.precisionValue);
    // After each Enter, the current pattern size restarts at the new minimum.
    EXPECT_EQ(s.LpatCur, s.LpatMin);
    // Values written back carry a leading space when they are not negative, for example " 32".
    EXPECT_EQ(param_->Text1()->text().toStdString(), " " + std::to_string(s.LpatMin));
    EXPECT_EQ(param_->Text2()->text().toStdString(), " " + std::to_string(s.LpatMax));
    EXPECT_EQ(param_->Text3()->text().toStdString(), " " + std::to_string(s.Lgrid));
    EXPECT_EQ(param_->Text4()->text().toStdString(), " " + std::to_string(s.Precision));
  }
}

TEST_F(ParamsTest, OptionsAndMaterialAreTakenWithTheNextEnter) {
  // Checking these boxes changes no state by itself; the values are expected only after the Enter
  // typed into the Poisson field below. Checking index 0 of each option pair is expected to give
  // Interpolation 0 and Dazeveation 0.
  param_->Option2(0)->setChecked(true);
  param_->Option1(0)->setChecked(true);
  param_->Check1()->setChecked(true);
  // A comma, a dot, or a bare leading point with a space all read as 0.3.
  for (const char* poisson : {"0,3", "0.3", " .3"}) {
    SCOPED_TRACE(poisson);
    Type(param_->TextYoung(), QStringLiteral("70000"), false);
    Type(param_->TextPoisson(), QString::fromLatin1(poisson));
    EXPECT_DOUBLE_EQ(State().PoissonRatio, 0.3);
    EXPECT_DOUBLE_EQ(State().YoungModulus, 70000.0);
    EXPECT_EQ(State().Interpolation, 0);
    EXPECT_EQ(State().Dazeveation, 0);
    EXPECT_EQ(State().LargeStrain, 1);
  }
  // An empty Young's modulus field reads as 0.
  Type(param_->TextYoung(), QString());
  EXPECT_DOUBLE_EQ(State().YoungModulus, 0.0);
}

TEST_F(ParamsTest, KeysMakeTheFieldYellowUntilEnter) {
  // Before any key is pressed, no field is marked pending.
  for (QLineEdit* f : param_->TextFields()) EXPECT_NE(TextColour(f), kYellow);
  QTest::keyClick(param_->Text1(), Qt::Key_1);
  QTest::keyClick(param_->TextYoung(), Qt::Key_5);
  // A cursor key edits nothing, yet it still marks the field pending.
  QTest::keyClick(param_->Text3(), Qt::Key_Left);  // any key
  EXPECT_EQ(TextColour(param_->Text1()), kYellow);
  EXPECT_EQ(TextColour(param_->Text3()), kYellow);
  EXPECT_EQ(TextColour(param_->TextYoung()), kYellow);
  EXPECT_NE(TextColour(param_->Text2()), kYellow);
  // The ground behind yellow letters is dark enough to read them.
  EXPECT_LT(param_->Text1()->palette().color(QPalette::Base).lightness(), 80);
  param_->SSTab1()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(form_->grab().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/parameters_window_pending.png")));

  // Enter in a grid field blackens the four grid fields, not the material.
  QTest::keyClick(param_->Text2(), Qt::Key_Return);
  for (QLineEdit* f : {param_->Text1(), param_->Text2(), param_->Text3(), param_->Text4()})
    EXPECT_EQ(TextColour(f), kBlack);
  EXPECT_EQ(TextColour(param_->TextYoung()), kYellow);
  // The entry left without Enter was taken all the same: 91 and 9 swapped,
  // then 91 lowered to 32.
  EXPECT_EQ(State().LpatMin, 9);
  EXPECT_EQ(State().LpatMax, 32);

  // Enter in a material field blackens only the two material fields and leaves the grid field
  // pending.
  QTest::keyClick(param_->Text4(), Qt::Key_0);
  QTest::keyClick(param_->TextPoisson(), Qt::Key_Return);
  EXPECT_EQ(TextColour(param_->TextYoung()), kBlack);
  EXPECT_EQ(TextColour(param_->TextPoisson()), kBlack);
  EXPECT_EQ(TextColour(param_->Text4()), kYellow);
}

// ParamsToForm brings the state within the same limits as an Enter does. Here 40 and 4 become 6
// and 32, and Lgrid 25 becomes 20, with GridStep 20 and FlcBand 4·20 = 80.
TEST_F(ParamsTest, ParamsToFormShowsTheStateWithinItsLimits) {
  WorkbenchState& s = State();
  s.LpatMin = 40;
  s.LpatMax = 4;
  s.Lgrid = 25;
  s.Precision = 50;  // as read from a file: replaced by the precision the user typed
  s.Interpolation = 0;
  s.Dazeveation = 7;
  s.LargeStrain = 1;
  s.YoungModulus = 210000;
  s.PoissonRatio = 0.3;
  Type(param_->Text4(), QStringLiteral("250"), false);
  ParamsToForm();
  EXPECT_EQ(s.LpatMin, 6);
  EXPECT_EQ(s.LpatMax, 32);
  EXPECT_EQ(s.LpatEven, 6);
  EXPECT_EQ(s.Precision, 250);
  EXPECT_EQ(s.Lgrid, 20);
  EXPECT_EQ(s.GridStep, 20);
  EXPECT_EQ(s.FlcBand, 80);
  EXPECT_EQ(param_->Text1()->text(), " 6");
  EXPECT_EQ(param_->Text2()->text(), " 32");
  EXPECT_EQ(param_->Text3()->text(), " 20");
  EXPECT_EQ(param_->Text4()->text(), " 250");
  EXPECT_EQ(param_->TextYoung()->text(), " 210000");
  // The leading zero is dropped in the Poisson text.
  EXPECT_EQ(param_->TextPoisson()->text(), " .3");
  EXPECT_TRUE(param_->Option1(0)->isChecked());
  // The nonzero Dazeveation of 7 shows as the second option checked.
  EXPECT_TRUE(param_->Option2(1)->isChecked());
  EXPECT_TRUE(param_->Check1()->isChecked());

  s.LpatMin = 7;
  s.LpatMax = 9;
  s.PoissonRatio = -0.25;
  ParamsToForm();
  // LpatEven is the even value not above LpatMin, so 7 gives 6, just as 6 gave 6 above.
  EXPECT_EQ(s.LpatEven, 6);
  EXPECT_EQ(param_->TextPoisson()->text(), "-.25");
}

// A precision read with a file is kept when it lies within the limits, as 50, 1001 and 7 do. Once
// the user has typed a precision and taken it with Enter, that typed value replaces the state's
// precision on each later ParamsToForm.
TEST_F(ParamsTest, FilePrecisionIsKeptUntilTheUserTypesOne) {
  WorkbenchState& s = State();
  s.LpatMin = 9;
  s.LpatMax = 9;
  s.Lgrid = 9;
  for (int32_t fromFile : {50, 1001, 7}) {
    s.Precision = fromFile;
    ParamsToForm();
    EXPECT_EQ(s.Precision, fromFile);
    EXPECT_EQ(param_->Text4()->text().toStdString(), " " + std::to_string(fromFile));
  }
  s.Precision = 0;  // outside the limits: the default
  ParamsToForm();
  EXPECT_EQ(s.Precision, 100);
  // Typed (and taken with Enter): it holds for the next files shown.
  Type(param_->Text4(), QStringLiteral("40"));
  EXPECT_EQ(s.Precision, 40);
  s.Precision = 300;
  ParamsToForm();
  EXPECT_EQ(s.Precision, 40);
  EXPECT_EQ(param_->Text4()->text(), " 40");
}

TEST_F(ParamsTest, RealsAreShownInAFormThatReadsBackExactly) {
  WorkbenchState& s = State();
  const double values[] = {1e-5, -2.5e-7, 0.3, 210000, 123456.789, 1e20, 0.1 + 0.2};
  // Reals are written in plain notation without an exponent or a leading zero. The sum 0.1 + 0.2
  // shows as " .3", which EXPECT_DOUBLE_EQ still accepts because the two differ by one unit in the
  // last place.
  const char* texts[] = {" .00001", "-.00000025", " .3", " 210000", " 123456.789", " 100000000000000000000", " .3"};
  for (int i = 0; i < 7; ++i) {
    s.YoungModulus = values[i];
    // The Poisson ratio gets the negated value, so the round trip also covers a minus sign; only
    // the Young text itself is compared.
    s.PoissonRatio = -values[i];
    ParamsToForm();
    EXPECT_EQ(param_->TextYoung()->text().toStdString(), texts[i]);
    ParamsFromForm();
    EXPECT_DOUBLE_EQ(s.YoungModulus, values[i]) << texts[i];
    EXPECT_DOUBLE_EQ(s.PoissonRatio, -values[i]) << texts[i];
  }
}

TEST_F(ParamsTest, ReadOnlyKeepsTheTabsUsable) {
  // Argument 0 disables the text fields, the options and the check box, while the tab widget stays
  // enabled; the -1 further down enables the fields again.
  SetParamsEnabled(0);
  for (QLineEdit* f : param_->TextFields()) EXPECT_FALSE(f->isEnabled());
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(param_->Option1(i)->isEnabled());
    EXPECT_FALSE(param_->Option2(i)->isEnabled());
  }
  EXPECT_FALSE(param_->Check1()->isEnabled());
  EXPECT_TRUE(param_->SSTab1()->isEnabled());

  // Enter cannot be typed: nothing changes.
  State().LpatMin = 11;
  QTest::keyClicks(param_->Text1(), QStringLiteral("20"));
  QTest::keyClick(param_->Text1(), Qt::Key_Return);
  EXPECT_EQ(State().LpatMin, 11);
  // The disabled field took none of the keys, so it keeps its initial text.
  EXPECT_EQ(param_->Text1()->text(), "9");
  EXPECT_NE(TextColour(param_->Text1()), kYellow);

  // The tabs can still be switched with the mouse.
  QTabBar* bar = param_->SSTab1()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(param_->SSTab1()->currentIndex(), 2);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(param_->SSTab1()->currentIndex(), 1);
  ASSERT_TRUE(form_->grab().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/parameters_window_read_only.png")));

  SetParamsEnabled(-1);
  Type(param_->Text1(), QStringLiteral("12"));
  EXPECT_EQ(State().LpatMin, 9);  // 12 > 9: swapped
  EXPECT_EQ(State().LpatMax, 12);
}

// An editor that records what the parameters window asks of it.
class RecordingEditor : public QWidget, public EditorOperations {
 public:
  // Counts rebuilds and records MaxPat and GridStep as the state holds them at the moment of the
  // call. The fields are static so the test can read them without a pointer to the instance the
  // factory creates.
  void CreateRectArea() override {
    ++calls;
    maxPatSeen = State().MaxPat;
    gridStepSeen = State().GridStep;
  }
  // Answers the parameters window's question of whether the editor is busy; tests set `working` to
  // simulate that.
  bool WorkUnderWay() const override { return working; }
  static inline bool working = false;
  static inline int calls = 0;
  static inline int maxPatSeen = 0;
  static inline int gridStepSeen = 0;
};

TEST_F(ParamsTest, NewGridStepRebuildsTheEditorsGrid) {
  // The counter is static, so it is reset before each test that uses it.
  RecordingEditor::calls = 0;
  RegisterWorkWindow(WorkWindow::Editor, [] { return new RecordingEditor(); }, Placement::Fill);
  WorkbenchState& s = State();
  s.Lima = 640;
  s.Hima = 480;
  s.GridStep = 20;
  ASSERT_TRUE(vqtest::AllocateGrid());
  // A marked grey pixel lets the test check that a grid rebuild keeps the pictures.
  s.RefGrey(10, 10) = 77;

  // Enter in another field does not rebuild the grid.
  ShowAreaForm();
  // Enter in a grid-tab field that leaves the step unchanged causes no rebuild.
  Type(param_->Text1(), QStringLiteral("9"));
  EXPECT_EQ(RecordingEditor::calls, 0);

  Type(param_->Text3(), QStringLiteral("10"));
  EXPECT_EQ(RecordingEditor::calls, 1);
  EXPECT_EQ(RecordingEditor::gridStepSeen, 10);
  // 3072 equals (640/10)·(480/10) for the new step of 10.
  EXPECT_EQ(RecordingEditor::maxPatSeen, 3072);
  EXPECT_EQ(s.RefGrey(10, 10), 77);  // the pictures are kept
  EXPECT_TRUE(dialogs_.messages.empty());

  // Without pictures the grid cannot be built: a message, no rebuild.
  s.Lima = 0;
  // With Lima 0 a message is shown and the editor is not called, yet the new step 12 is still
  // stored.
  Type(param_->Text3(), QStringLiteral("12"));
  EXPECT_EQ(RecordingEditor::calls, 1);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(s.GridStep, 12);

  // No editor open: the step is taken, no editor is loaded for it.
  CloseAreaForm();
  s.Lima = 640;
  // With the editor closed, the step is stored and no editor window is loaded for it.
  Type(param_->Text3(), QStringLiteral("6"));
  EXPECT_FALSE(IsAreaFormLoaded());
  EXPECT_EQ(RecordingEditor::calls, 1);
  EXPECT_EQ(s.GridStep, 6);
  // Unregistering keeps the recording editor out of other tests.
  UnregisterWorkWindow(WorkWindow::Editor);
}

}  // namespace
}  // namespace vq::wb::test

namespace vq::wb::test {
namespace {

// While the editor is at work an Enter changes nothing: no parameter, no
// table, no grid; the fields show the values in use again.
TEST_F(ParamsTest, AnEnterWhileTheEditorWorksIsRefused) {
  RecordingEditor::calls = 0;
  RegisterWorkWindow(WorkWindow::Editor, [] { return new RecordingEditor(); }, Placement::Fill);
  WorkbenchState& s = State();
  s.Lima = 640;
  s.Hima = 480;
  s.Lgrid = 10;
  s.LpatMin = s.LpatMax = 12;
  // ParamsToForm puts 10 and 12 into the fields, so the refused Enters below are expected to
  // restore exactly " 10" and " 12".
  ParamsToForm();
  ASSERT_TRUE(vqtest::AllocateGrid());
  const int32_t maxPat = s.MaxPat;
  ShowAreaForm();
  RecordingEditor::working = true;
  // A grid field, a pattern-size field and a material field are each tried while the editor
  // reports work under way.
  for (QLineEdit* field : {param_->Text3(), param_->Text1(), param_->TextYoung()}) {
    SCOPED_TRACE(field->objectName().toStdString());
    Type(field, QStringLiteral("14"));
    EXPECT_EQ(s.Lgrid, 10);
    EXPECT_EQ(s.GridStep, 10);
    EXPECT_EQ(s.LpatMin, 12);
    EXPECT_EQ(s.YoungModulus, 210000);
    EXPECT_EQ(s.MaxPat, maxPat);
    EXPECT_EQ(RecordingEditor::calls, 0);
    EXPECT_EQ(param_->Text3()->text(), " 10");
    EXPECT_EQ(param_->Text1()->text(), " 12");
    EXPECT_EQ(TextColour(field), kBlack);  // nothing left pending
  }
  // Once the work is over the same Enter is taken.
  RecordingEditor::working = false;
  Type(param_->Text3(), QStringLiteral("14"));
  EXPECT_EQ(s.GridStep, 14);
  EXPECT_EQ(RecordingEditor::calls, 1);
  CloseAreaForm();
  UnregisterWorkWindow(WorkWindow::Editor);
}

// Loaded again after it was closed, the window shows the parameters in use;
// a first load before any parameter shows its initial contents.
TEST_F(ParamsTest, LoadedAgainItShowsTheParametersInUse) {
  // This first load, before any Enter, shows the initial "9" without a space.
  EXPECT_EQ(param_->Text3()->text(), "9");
  Type(param_->Text3(), QStringLiteral("12"));
  Type(param_->Text4(), QStringLiteral("50"));
  Type(param_->TextPoisson(), QStringLiteral("0.25"));
  param_->Option1(0)->setChecked(true);
  // The Enter in Text1 takes the option that was checked after the last typed Enter.
  QTest::keyClick(param_->Text1(), Qt::Key_Return);
  CloseWorkWindow(WorkWindow::Parameters);
  param_ = qobject_cast<Param*>(ShowWorkWindow(WorkWindow::Parameters));
  ASSERT_NE(param_, nullptr);
  EXPECT_EQ(param_->Text3()->text(), " 12");
  EXPECT_EQ(param_->Text4()->text(), " 50");
  EXPECT_EQ(param_->TextPoisson()->text(), " .25");
  EXPECT_TRUE(param_->Option1(0)->isChecked());
  // Reading the reloaded fields back shows that they carry the values in use and not the initial
  // contents.
  ParamsFromForm();
  EXPECT_EQ(State().Lgrid, 12);
  EXPECT_EQ(State().Precision, 50);
  EXPECT_EQ(State().Interpolation, 0);
}

}  // namespace
}  // namespace vq::wb::test
