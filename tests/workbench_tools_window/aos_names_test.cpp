// The name box Combo1 of stored selections and the toolbar's "SaveAOS": the
// names of [AOS] in the configuration file, storing under a typed name
// (blank, listed, new, refused), picking a stored selection back, removing
// a name.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "commands_fixture.h"
#include "core/main_form.h"
#include "jauge_host.h"
#include "profile.h"

namespace tools_test {
namespace {

class AosNamesTest : public CommandsTest {
 protected:
  std::string Ini() const { return (dir_ / "dazeve.ini").string(); }
  vq::Profile IniProfile() const {
    vq::Profile p;
    p.Load(Ini());
    return p;
  }
  static std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path AosFile(const std::string& name) const { return dir_ / (name + "-AOS.ini"); }

  // The name box with the keyboard's focus, as a click on it leaves it: the
  // widget that a keyboard's keys go to.
  QWidget* FocusedNameBox() {
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->Combo1->setFocus(Qt::MouseFocusReason);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, nullptr);
    return focus ? focus : window_->Combo1;
  }
  // A key pressed while the name box has the focus.
  void KeyInNameBox(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(FocusedNameBox(), key, modifiers);
  }
  // The user types `text` over the name box's text and presses Enter (or
  // the key given).
  void TypeAndEnter(const QString& text, Qt::Key enter = Qt::Key_Return, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* box = FocusedNameBox();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, enter, modifiers);
  }
  // The box's text replaced, then the toolbar's save button.
  void SaveAs(const QString& text) {
    window_->Combo1->setEditText(text);
    ClickTool(analysis_key::kSaveAos);
  }
  // One point of selection at (x, y).
  static void OnePoint(double x, double y) {
    WorkbenchState& s = State();
    s.NboxAOS = 1;
    s.AosX[1] = x;
    s.AosY[1] = y;
  }
  QStringList BoxItems() const {
    QStringList items;
    for (int i = 0; i < window_->Combo1->count(); ++i) items << window_->Combo1->itemText(i);
    return items;
  }
  // A click on item `index` of the box's open list.
  void PickItem(int index) {
    QComboBox* box = window_->Combo1;
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    WaitFor([&] { return !view->isVisible(); });
  }
};

TEST_F(AosNamesTest, TheBoxShowsTheStoredNamesAndItsPrompt) {
  ASSERT_TRUE(vq::WriteTextLinesAtomic(Ini(), {"[AOS]", "NUMBEROFAOS=3", "NAME1=plate", "NAME3=hole"}));
  NewAnalyse& w = Open(Result("one.res"));
  EXPECT_EQ(BoxItems(), QStringList({"plate", "hole"})) << "a missing NAME2 is skipped";
  EXPECT_EQ(w.Combo1->currentText(), "Give a name to  the AOS");
  EXPECT_TRUE(w.Toolbar1->button(analysis_key::kSaveAos).enabled()) << "the text set by the program is a change";
}

TEST_F(AosNamesTest, SaveAosStoresBlankListedAndNewNames) {
  NewAnalyse& w = Open(Result("one.res"));
  OnePoint(40, 50);
  SaveAs(QString());
  EXPECT_EQ(BoxItems(), QStringList({"Default"}));
  EXPECT_EQ(w.Combo1->currentIndex(), 0);
  EXPECT_TRUE(fs::exists(AosFile("Default")));
  EXPECT_EQ(IniProfile().GetInt("AOS", "NUMBEROFAOS", -1), 1);
  EXPECT_EQ(IniProfile().GetString("AOS", "NAME1", ""), "Default");

  TypeAndEnter(QStringLiteral("plate"));
  EXPECT_EQ(BoxItems(), QStringList({"plate", "Default"}));
  const std::string iniBefore = FileText(Ini());

  // A listed name: its file is written again, nothing else changes.
  OnePoint(71, 33);
  SaveAs(QStringLiteral("plate"));
  EXPECT_EQ(BoxItems(), QStringList({"plate", "Default"}));
  EXPECT_EQ(FileText(Ini()), iniBefore);
  const std::string plate = FileText(AosFile("plate"));
  EXPECT_NE(plate.find("x-1=0071"), std::string::npos) << plate;
  EXPECT_NE(plate.find("y-1=0033"), std::string::npos) << plate;

  // Blanks around a listed name make a new, trimmed entry.
  SaveAs(QStringLiteral(" plate "));
  EXPECT_EQ(BoxItems(), QStringList({"plate", "plate", "Default"}));
  EXPECT_EQ(IniProfile().GetInt("AOS", "NUMBEROFAOS", -1), 3);
  EXPECT_TRUE(dialogs_.messages.empty());
}

// The keys as a keyboard gives them, to the focus widget: Return and the
// keypad's Enter store the selection under the typed name, each once;
// Delete takes the name shown off the list instead of a character off the
// text. The box keeps the focus through its changes: the user's next keys
// go to it.
TEST_F(AosNamesTest, EnterAndDeleteFromTheKeyboardReachTheNameBox) {
  NewAnalyse& w = Open(Result("one.res"));
  OnePoint(40, 50);
  TypeAndEnter(QStringLiteral("plate"));
  EXPECT_EQ(BoxItems(), QStringList({"plate"}));
  QWidget* keyboard = QApplication::focusWidget();
  EXPECT_TRUE(keyboard == w.Combo1 || keyboard == w.Combo1->lineEdit()) << "the box lost the focus";
  EXPECT_TRUE(fs::exists(AosFile("plate")));
  EXPECT_EQ(IniProfile().GetInt("AOS", "NUMBEROFAOS", -1), 1);
  EXPECT_EQ(IniProfile().GetString("AOS", "NAME1", ""), "plate");

  OnePoint(70, 30);
  ASSERT_NE(keyboard, nullptr);
  QTest::keyClick(keyboard, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(keyboard, QStringLiteral("hole"));
  QTest::keyClick(keyboard, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(BoxItems(), QStringList({"hole", "plate"}));
  EXPECT_NE(FileText(AosFile("hole")).find("x-1=0070"), std::string::npos) << FileText(AosFile("hole"));
  EXPECT_EQ(IniProfile().GetInt("AOS", "NUMBEROFAOS", -1), 2);

  ASSERT_EQ(w.Combo1->currentText(), "hole");
  ASSERT_EQ(QApplication::focusWidget(), keyboard);
  QTest::keyClick(keyboard, Qt::Key_Delete);
  EXPECT_EQ(BoxItems(), QStringList({"plate"}));
  EXPECT_EQ(QApplication::focusWidget(), keyboard);
  EXPECT_EQ(w.Combo1->currentText(), "plate");
  EXPECT_EQ(IniProfile().GetInt("AOS", "NUMBEROFAOS", -1), 1);
  EXPECT_EQ(IniProfile().GetString("AOS", "NAME1", ""), "plate");
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(AosNamesTest, ThirtyNamesStayThirty) {
  std::vector<std::string> ini = {"[AOS]", "NUMBEROFAOS=30"};
  for (int k = 1; k <= 30; ++k) ini.push_back("NAME" + std::to_string(k) + "=n" + std::to_string(k));
  ASSERT_TRUE(vq::WriteTextLinesAtomic(Ini(), ini));
  Open(Result("one.res"));
  ASSERT_EQ(BoxItems().size(), 30);
  OnePoint(10, 10);
  SaveAs(QStringLiteral("fresh"));
  const QStringList items = BoxItems();
  ASSERT_EQ(items.size(), 30);
  EXPECT_EQ(items.front(), "fresh");
  EXPECT_EQ(items.back(), "n29");
  const vq::Profile p = IniProfile();
  EXPECT_EQ(p.GetInt("AOS", "NUMBEROFAOS", -1), 30);
  EXPECT_EQ(p.GetString("AOS", "NAME1", ""), "fresh");
  EXPECT_EQ(p.GetString("AOS", "NAME30", ""), "n29");
}

TEST_F(AosNamesTest, RefusedNamesAndAFailedWriteSaySo) {
  NewAnalyse& w = Open(Result("one.res"));
  OnePoint(40, 50);
  for (const char* bad : {"a/b", "..", "temp"}) {
    SCOPED_TRACE(bad);
    dialogs_.messages.clear();
    SaveAs(QString::fromLatin1(bad));
    EXPECT_TRUE(BoxItems().isEmpty());
    ASSERT_EQ(dialogs_.messages.size(), 1u) << dialogs_.messages.back().text.toStdString();
    EXPECT_FALSE(dialogs_.messages[0].text.isEmpty());
  }
  EXPECT_FALSE(fs::exists(Ini()));

  // The configuration file cannot be written (a folder stands in its place).
  fs::create_directories(Ini());
  dialogs_.messages.clear();
  TypeAndEnter(QStringLiteral("plate"));
  EXPECT_TRUE(BoxItems().isEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith("The list of names could not be written"))
      << dialogs_.messages[0].text.toStdString();
  (void)w;
}

// A selection's name is a line of the configuration file's [AOS] list and
// part of a file name: one that holds a line end or a NUL, pasted into the
// name box, is refused with a message that names it, its line ends shown
// as escapes. Nothing is listed or written.
TEST_F(AosNamesTest, ANameNoLineCanHoldIsRefusedWhereItIsTyped) {
  NewAnalyse& w = Open(Result("one.res"));
  OnePoint(40, 50);
  const struct {
    const char* name;
    QString text;
    const char* message;
  } cases[] = {
      {"LF", "plate\n[PATH]", "The name \"plate\\n[PATH]\" cannot be used: it holds a control character: a line end (LF)."},
      {"CR LF", "plate\r\nNAME2=x",
       "The name \"plate\\r\\nNAME2=x\" cannot be used: it holds a control character: a line end (CR and LF)."},
      {"CR", "plate\r", "The name \"plate\\r\" cannot be used: it holds a control character: a line end (CR)."},
      {"NUL", QString("pl") + QChar(u'\0') + "ate",
       "The name \"pl\\0ate\" cannot be used: it holds a control character: a NUL character."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.messages.clear();
    QApplication::clipboard()->setText(c.text);
    KeyInNameBox(Qt::Key_A, Qt::ControlModifier);
    KeyInNameBox(Qt::Key_V, Qt::ControlModifier);
    KeyInNameBox(Qt::Key_Return);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, c.message);
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
    EXPECT_TRUE(BoxItems().isEmpty());
  }
  EXPECT_FALSE(fs::exists(Ini()));
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.path().string().ends_with("-AOS.ini");
  EXPECT_EQ(files, 0u);
  (void)w;
}

TEST_F(AosNamesTest, StoredSelectionsAreListedPickedAndRemoved) {
  NewAnalyse& w = Open(Result("one.res"));
  OnePoint(120, 90);
  TypeAndEnter(QStringLiteral("spot"));
  OnePoint(60, 40);
  TypeAndEnter(QStringLiteral("other"));
  EXPECT_EQ(BoxItems(), QStringList({"other", "spot"}));

  // Picking "spot" reads its point back, lists its value in a new table and
  // makes it the working selection.
  State().NboxAOS = 0;
  w.Toolbar1->button(analysis_key::kRosette).setPressed(true);
  PickItem(1);
  EXPECT_EQ(State().NboxAOS, 1);
  EXPECT_EQ(State().AosX[1], 120);
  EXPECT_EQ(State().AosY[1], 90);
  EXPECT_EQ(State().PickMode, PickPoint);
  EXPECT_FALSE(w.Toolbar1->button(analysis_key::kRosette).pressed());
  EXPECT_TRUE(w.Toolbar1->button(analysis_key::kPoint).pressed());
  ASSERT_EQ(RowsOf("one.res").size(), 1u) << CollectorText();
  EXPECT_EQ(CollectorText().rfind(State().CollectorTitle + State().CollectorHeads, 0), 0u);
  EXPECT_EQ(FileText(AosFile("temp")), FileText(AosFile("spot")));

  // Delete takes the shown name off the list; its file stays.
  ASSERT_EQ(w.Combo1->currentText(), "spot");
  KeyInNameBox(Qt::Key_Delete);
  EXPECT_EQ(BoxItems(), QStringList({"other"}));
  EXPECT_EQ(w.Combo1->currentText(), "other");
  EXPECT_EQ(IniProfile().GetInt("AOS", "NUMBEROFAOS", -1), 1);
  EXPECT_EQ(IniProfile().GetString("AOS", "NAME1", ""), "other");
  EXPECT_TRUE(fs::exists(AosFile("spot")));

  // Typed text is not a listed name: Delete shows the oldest name, removes nothing.
  w.Combo1->setEditText(QStringLiteral("typing"));
  KeyInNameBox(Qt::Key_Delete);
  EXPECT_EQ(BoxItems(), QStringList({"other"}));
  EXPECT_EQ(w.Combo1->currentText(), "other");
}

// The gauge case shows its tool on the toolbar, as the other cases do: the
// first load of a result that brings a rosette, and a stored selection of
// that rosette picked in the name box, leave "rosette" pressed.
TEST_F(AosNamesTest, AGaugeReadBackPressesItsToolButton) {
  NewAnalyse& w = Open(Result(
      "gauge.res", 0.01, -0.02, 0,
      {"[GAGES]", "  Number=1", "  name1=R1", "  type1=1", "  xdep1=60", "  ydep1=50", "  xarr1=100", "  yarr1=90"}));
  ASSERT_NE(w.JaugeCtrl1, nullptr);
  ASSERT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  EXPECT_EQ(State().PickMode, PickRosette);
  EXPECT_TRUE(w.Toolbar1->button(analysis_key::kRosette).pressed());

  TypeAndEnter(QStringLiteral("rosette"));
  ClickTool(analysis_key::kPoint);  // the gauge goes, "point" is pressed
  ASSERT_EQ(w.JaugeCtrl1->NbJauge(), 0);
  ASSERT_FALSE(w.Toolbar1->button(analysis_key::kRosette).pressed());
  PickItem(0);
  ASSERT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  EXPECT_EQ(State().PickMode, PickRosette);
  EXPECT_TRUE(w.Toolbar1->button(analysis_key::kRosette).pressed());
  EXPECT_FALSE(w.Toolbar1->button(analysis_key::kPoint).pressed());
}

// Stored selections edited by hand with coordinates off every picture,
// picked in the name box: the program goes on, the wild points and gauges
// are not taken, and the status line names the file. A line whose far end
// lies off the picture, but within what a picture can hold, is read and
// listed on the picture.
TEST_F(AosNamesTest, WildStoredSelectionsAreRefusedWithTheirFileNamed) {
  StartFolder();
  NewAnalyse& w = Open(Result("one.res"));
  // The main window, for its status line.
  MDIForm1 main;
  struct Case {
    const char* name;
    const char* text;
    int32_t points;  // read back
    int gauges;
    bool refused;
  } cases[] = {
      {"far", "[OUTLINES]\r\nNboxAOS=2\r\nx-1=50\r\ny-1=60\r\nx-2=2000000\r\ny-2=60\r\n", 0, 0, true},
      {"crack", "[OUTLINES]\r\nNboxAOS=3\r\nx-1=50\r\ny-1=60\r\nx-2=90\r\ny-2=60\r\nx-3=-900000\r\ny-3=0\r\n", 0,
       0, true},
      {"rosette",
       "[GAGES]\r\nNumber=1\r\nname1=R1\r\ntype1=1\r\nxdep1=60\r\nydep1=50\r\nxarr1=100\r\nyarr1=-99999999999\r\n", 0,
       0, true},
      {"long", "[OUTLINES]\r\nNboxAOS=2\r\nx-1=50\r\ny-1=60\r\nx-2=32000\r\ny-2=60\r\n", 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnePoint(120, 90);
    TypeAndEnter(QString::fromLatin1(c.name));
    ASSERT_EQ(w.Combo1->itemText(0), QString::fromLatin1(c.name));
    std::ofstream(AosFile(c.name), std::ios::binary) << c.text;
    main.Label1()->clear();
    PickItem(0);
    EXPECT_EQ(State().NboxAOS, c.points);
    ASSERT_NE(w.JaugeCtrl1, nullptr);
    EXPECT_EQ(w.JaugeCtrl1->NbJauge(), c.gauges);
    const std::string status = main.Label1()->text().toStdString();
    if (c.refused) {
      EXPECT_NE(status.find(std::string(c.name) + " can't be loaded"), std::string::npos) << status;
      EXPECT_NE(status.find(AosFile(c.name).string()), std::string::npos) << status;
      EXPECT_NE(status.find("outside any picture"), std::string::npos) << status;
      continue;
    }
    // The profile's rows: the samples on the picture that have a value.
    const std::string table = CollectorText();
    const auto rows = std::count(table.begin(), table.end(), '\n') - 2;
    EXPECT_GT(rows, 30);
    EXPECT_LE(rows, static_cast<long>(State().Lima / (State().GridStep / 3.0)) + 1);
  }
  window_.reset();
}

// A stored selection of gauges picked in the name box draws the field again
// with its gauges: the label of a point picked before does not stay on the
// picture beside the rosette.
TEST_F(AosNamesTest, AStoredGaugeSelectionDrawsTheFieldAgain) {
  NewAnalyse& w = Open(Result(
      "gauge.res", 0.01, -0.02, 0,
      {"[GAGES]", "  Number=1", "  name1=R1", "  type1=1", "  xdep1=60", "  ydep1=50", "  xarr1=100", "  yarr1=90"}));
  ASSERT_NE(w.JaugeCtrl1, nullptr);
  ASSERT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  TypeAndEnter(QStringLiteral("rosette"));
  ClickTool(analysis_key::kPoint);
  ASSERT_EQ(w.JaugeCtrl1->NbJauge(), 0);
  const QImage field = w.PicAna->image();
  Press(140, 110);
  Release(140, 110);
  ASSERT_EQ(State().NboxAOS, 1);
  ASSERT_NE(w.PicAna->image(), field) << "the point is marked with its value";
  PickItem(0);
  ASSERT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  EXPECT_EQ(State().PickMode, PickRosette);
  const QImage shown = w.PicAna->image();
  w.PicAnaRefresh();
  EXPECT_TRUE(shown == w.PicAna->image()) << "the picture is not the field with its gauges alone";
  shown.save(QString::fromStdString((dir_ / "stored_gauges_picked.png").string()));
}

}  // namespace
}  // namespace tools_test
