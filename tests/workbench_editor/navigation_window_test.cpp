// The editor's moves through a set with its real toolbar buttons: a
// sequential set of three whose first file's areas are carried to the next
// files, "previousdata" reading written files back, the editor closing after
// the last file; "enddata" waiting for the user's matching click and then
// running through the set; closing the window during that wait; a member that
// cannot be read keeping the editor on the one before.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "busy_operation.h"
#include "editor/aoi_sets.h"
#include "editor/editor_keys.h"
#include "editor_window_fixture.h"
#include "text_routines.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

constexpr int kW = 200, kH = 160;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a section's key, e.g. "du1=" in [STARTPOINTS]; empty when absent.
std::string KeyValue(const std::string& file, const std::string& key) {
  const std::size_t at = file.find("  " + key + "=");
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size() + 3;
  return file.substr(from, file.find("\r\n", from) - from);
}

class NavigationTest : public EditorWindowTest {
 protected:
  // ref.bmp and d1 .. d3.bmp shifted by (2 + k, -k); a1 .. a3.don naming
  // them, a2 naming `secondPicture`; the set file chosen.
  void MakeSet(const std::string& secondPicture = "d2.bmp") {
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", vqtest::MakeSpeckle(kW, kH, 4242)));
    for (int k = 1; k <= 3; ++k)
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/d" + std::to_string(k) + ".bmp",
                                          vqtest::MakeSpeckle(kW, kH, 4242, vqtest::Translation(2 + k, -k))));
    const char* const params = "[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n";
    for (int k = 1; k <= 3; ++k) {
      const std::string picture = k == 2 ? secondPicture : "d" + std::to_string(k) + ".bmp";
      const std::string text = "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=" + picture + "\r\n" + params;
      ASSERT_TRUE(vq::WriteFileAtomic(Member(k), text));
      original_[k] = text;
    }
    ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\na3.don\r\n"));
    State().CurrentFile = d_ + "/set.seq";
    State().CurrentFileTitle = "set.seq";
  }
  std::string Member(int k) const { return d_ + "/a" + std::to_string(k) + ".don"; }
  bool Untouched(int k) const { return ReadFile(Member(k)) == original_[k]; }

  // An outline over the picture by "allselect", the start-point mode on, the
  // automatic search as asked, and a start point picked at the centre.
  void PrepareFirstFile(bool autoSearch) {
    MouseClick(Bar2(), "allselect");
    ASSERT_GT(State().NbPat, 0);
    MouseClick(Bar2(), "InitialSolution");
    ASSERT_TRUE(form_->StartPointMode);
    if (autoSearch) form_->OnAutoSearchMNUClick();
    Pick(100, 80);
  }
  void Pick(double x, double y) {
    vq::PictureBox* v = form_->PicRef;
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(int(v->toPixelX(x)), int(v->toPixelY(y))));
  }
  void Match(double x, double y) {
    vq::PictureBox* v = form_->PicDef;
    QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(int(std::lround(v->toPixelX(x))), int(std::lround(v->toPixelY(y)))));
  }

  std::string original_[4];
};

}  // namespace

TEST_F(NavigationTest, SequentialSetOfThreeCarriesTheAreasAndClosesAfterTheLast) {
  MakeSet();
  OpenLoaded();
  WorkbenchState& s = State();
  ASSERT_EQ(s.SeqCount, 3);
  EXPECT_TRUE(Bar1().button(key::kEndData).visible());
  PrepareFirstFile(true);
  ASSERT_EQ(s.NbStart, 1);
  ASSERT_EQ(s.StartSolved[1], -1);
  EXPECT_EQ(s.StartDu[1], 3);
  EXPECT_EQ(s.StartDv[1], -1);
  const int x = s.StartX[1];
  ASSERT_TRUE(Bar1().button(key::kNextData).enabled());
  EXPECT_FALSE(Bar1().button(key::kPreviousData).enabled());

  // "nextdata": file 1 written with its displacement, "Temp" without;
  // file 2 shows its own pictures with file 1's areas, searched again.
  MouseClick(Bar1(), "nextdata");
  const std::string file1 = ReadFile(Member(1));
  EXPECT_EQ(KeyValue(file1, "du1"), "0003  ");
  EXPECT_EQ(KeyValue(file1, "dv1"), "-001  ");
  const std::string temp = ReadFile(AoiFilePath(kTemporaryAoi));
  EXPECT_NE(temp.find("[OUTLINES]"), std::string::npos);
  EXPECT_EQ(std::stoi(KeyValue(temp, "x1")), x);
  EXPECT_EQ(KeyValue(temp, "du1"), "");
  EXPECT_EQ(form_->DataFileIndex, 2);
  EXPECT_EQ(form_->Text1->text(), "a2.don");
  EXPECT_EQ(s.PicDefName, "d2.bmp");
  EXPECT_EQ(s.NbOutline, 2);
  ASSERT_EQ(s.NbStart, 1);
  EXPECT_EQ(s.StartSolved[1], -1);
  EXPECT_EQ(s.StartDu[1], 4);
  EXPECT_EQ(s.StartDv[1], -2);
  EXPECT_TRUE(Bar1().button(key::kPreviousData).enabled());
  EXPECT_TRUE(Untouched(2));
  Save(form_.get(), "editor_navigation_file2.png");

  // On to file 3, then back: file 2 is read back in full as written.
  MouseClick(Bar1(), "nextdata");
  ASSERT_EQ(form_->DataFileIndex, 3);
  EXPECT_EQ(s.StartDu[1], 5);
  EXPECT_EQ(KeyValue(ReadFile(Member(2)), "du1"), "0004  ");
  EXPECT_TRUE(Untouched(3));
  MouseClick(Bar1(), "previousdata");
  ASSERT_EQ(form_->DataFileIndex, 2);
  EXPECT_EQ(s.PicDefName, "d2.bmp");
  EXPECT_EQ(s.StartDu[1], 4);
  EXPECT_TRUE(Bar1().button(key::kPreviousData).enabled());
  MouseClick(Bar1(), "previousdata");
  ASSERT_EQ(form_->DataFileIndex, 1);
  EXPECT_FALSE(Bar1().button(key::kPreviousData).enabled());
  EXPECT_EQ(s.StartDu[1], 3);
  EXPECT_EQ(s.StartSolved[1], -1);

  // File 2 was written: read back in full, "Temp" not applied. A changed
  // "Temp" would show if it were.
  const std::string tempBefore = ReadFile(AoiFilePath(kTemporaryAoi));
  MouseClick(Bar1(), "nextdata");
  ASSERT_EQ(form_->DataFileIndex, 2);
  EXPECT_EQ(s.StartDu[1], 4);
  EXPECT_EQ(ReadFile(AoiFilePath(kTemporaryAoi)), tempBefore);

  // The last file written closes the editor and ends the data input.
  MouseClick(Bar1(), "nextdata");
  ASSERT_EQ(form_->DataFileIndex, 3);
  MouseClick(Bar1(), "nextdata");
  EXPECT_EQ(s.DataInputActive, 0);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(KeyValue(ReadFile(Member(3)), "du1"), "0005  ");
  EXPECT_EQ(KeyValue(ReadFile(Member(3)), "dv1"), "-003  ");
}

// Without the automatic search each next file gets the carried start point
// without a displacement: "enddata" waits there until the user gives it.
TEST_F(NavigationTest, EndDataWaitsAtEachFileForTheMatchingClick) {
  MakeSet();
  OpenLoaded();
  WorkbenchState& s = State();
  PrepareFirstFile(false);
  ASSERT_EQ(s.StartSolved[1], 0);
  const int x = s.StartX[1], y = s.StartY[1];
  Match(x + 3, y - 1);
  ASSERT_TRUE(Bar1().button(key::kEndData).enabled());

  // While it waits, the other commands are refused; the user then matches
  // the start point of the file on screen.
  std::vector<int> waitedAt;
  bool refusedMeanwhile = true;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    // Waiting: the file read, its start point shown without a displacement.
    if (!form_ || !form_->NavigationRunning || !form_->StartPointMode || s.NbStart != 1 || s.StartSolved[1] != 0 ||
        vq::BusyOperation::IsRunning(form_.get(), vq::wb::work::kLoad) || vq::BusyOperation::IsRunning(form_.get(), vq::wb::work::kAoi))
      return;
    const int k = form_->DataFileIndex;
    waitedAt.push_back(k);
    refusedMeanwhile = refusedMeanwhile && !Bar1().button(key::kPreviousData).enabled() &&
                       !form_->Combo1->isEnabled() && !Bar1().button(key::kSaveAoi).enabled() &&
                       !Bar1().button(key::kParametre).enabled() && Untouched(k);
    if (k == 2) Save(form_.get(), "editor_enddata_waiting.png");
    Match(x + 2 + k, y - k);
  });
  user.start(100);
  MouseClick(Bar1(), "enddata");
  user.stop();
  EXPECT_EQ(waitedAt, (std::vector<int>{2, 3}));
  EXPECT_TRUE(refusedMeanwhile);
  EXPECT_EQ(s.DataInputActive, 0);
  EXPECT_FALSE(form_->isVisible());
  for (int k = 1; k <= 3; ++k) {
    const std::string file = ReadFile(Member(k));
    EXPECT_EQ(KeyValue(file, "du1"), "000" + std::to_string(2 + k) + "  ") << k;
    EXPECT_EQ(KeyValue(file, "dv1"), "-00" + std::to_string(k) + "  ") << k;
    EXPECT_NE(file.find("[OUTLINES]"), std::string::npos) << k;
  }
}

TEST_F(NavigationTest, ClosingTheWindowDuringTheWaitAbandonsTheRun) {
  MakeSet();
  OpenLoaded();
  PrepareFirstFile(false);
  Match(State().StartX[1] + 3, State().StartY[1] - 1);
  QTimer::singleShot(300, form_.get(), [this] { form_->close(); });
  MouseClick(Bar1(), "enddata");
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(State().DataInputActive, 0);
  EXPECT_FALSE(Untouched(1));
  EXPECT_TRUE(Untouched(2));
  EXPECT_TRUE(Untouched(3));
}

// The main window's buttons unload the editor at once, also during the wait.
TEST_F(NavigationTest, DeletingTheWindowDuringTheWaitTouchesNothing) {
  MakeSet();
  OpenLoaded();
  PrepareFirstFile(false);
  Match(State().StartX[1] + 3, State().StartY[1] - 1);
  QTimer::singleShot(300, [this] { form_.reset(); });
  Click(Bar1(), "enddata");
  EXPECT_EQ(form_, nullptr);
  EXPECT_TRUE(Untouched(2));
  EXPECT_TRUE(Untouched(3));
}

TEST_F(NavigationTest, AMemberThatCannotBeReadKeepsThePreviousOne) {
  MakeSet("missing.bmp");
  OpenLoaded();
  WorkbenchState& s = State();
  PrepareFirstFile(true);
  ASSERT_TRUE(Bar1().button(key::kNextData).enabled());
  const std::size_t told = dialogs_.messages.size();
  MouseClick(Bar1(), "nextdata");
  EXPECT_GT(dialogs_.messages.size(), told);  // the unreadable picture is told
  // File 1 is written; the editor stays on it with its pictures and areas.
  EXPECT_EQ(KeyValue(ReadFile(Member(1)), "du1"), "0003  ");
  EXPECT_EQ(form_->DataFileIndex, 1);
  EXPECT_EQ(s.DataFilePath, Member(1));
  EXPECT_EQ(form_->Text1->text(), "a1.don");
  EXPECT_EQ(s.PicDefName, "d1.bmp");
  EXPECT_EQ(s.NbStart, 1);
  EXPECT_EQ(s.StartSolved[1], -1);
  EXPECT_FALSE(Bar1().button(key::kPreviousData).enabled());
  EXPECT_FALSE(form_->NavigationRunning);
  // A second try writes file 1 again, never member 2 under file 1's pictures.
  MouseClick(Bar1(), "nextdata");
  EXPECT_EQ(form_->DataFileIndex, 1);
  EXPECT_TRUE(Untouched(2));
  EXPECT_TRUE(Untouched(3));
}

// The data file names its pictures in lower case. A member whose data file
// names a picture with capitals, loaded while that name led only to its own
// picture: once another file of the folder differs from it only in letter
// case (put there by another program), or a lower-case name comes to match
// two different files, "nextdata" would write a name that leads to another
// picture or to none. It is refused with one warning that names both files;
// nothing is written and the editor stays on the member. Once one of the
// two files is gone, the same click writes it. Two names of one picture are
// one picture: written at once.
TEST_F(NavigationTest, APictureNameThatLowerCaseWouldMakeAnotherFileIsNotWritten) {
  const auto refusal = [](const std::string& picture, const std::string& other) {
    return "The data file a1.don is not written: the picture " + picture + " and the file " + other +
           " of the same folder differ only in letter case, and the data file names its pictures in lower case, so "
           "it could use " + other + " in its place.\nRename one of the two files, then write the data file again.";
  };
  const struct {
    const char* name;
    std::string renamed, as;     // a picture of the set renamed
    std::string picRef, picDef;  // as the data files name the reference, and data file 1 its deformed picture
    std::string appears;         // a file that appears once the member is shown
    bool hardLink;               // it is another name of the renamed picture
    std::string message;         // empty: written
  } cases[] = {
      {"the reference picture", "ref.bmp", "Ref.bmp", "Ref.bmp", "d1.bmp", "ref.bmp", false,
       refusal("Ref.bmp", "ref.bmp")},
      {"the deformed picture", "d1.bmp", "D1.bmp", "ref.bmp", "D1.bmp", "d1.bmp", false, refusal("D1.bmp", "d1.bmp")},
      {"a lower-case name that comes to match two files", "ref.bmp", "Ref.bmp", "ref.bmp", "d1.bmp", "REF.BMP", false,
       refusal("REF.BMP", "Ref.bmp")},
      {"two names of one picture", "ref.bmp", "Ref.bmp", "Ref.bmp", "d1.bmp", "ref.bmp", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    for (const auto& e : std::filesystem::directory_iterator(d_)) std::filesystem::remove_all(e.path());
    SetUp();
    MakeSet();
    std::filesystem::rename(d_ + "/" + c.renamed, d_ + "/" + c.as);
    // Every member names the reference alike: a sequential set.
    for (int k = 1; k <= 3; ++k) {
      std::string& text = original_[k];
      text.replace(text.find("PicRef=ref.bmp"), 14, "PicRef=" + c.picRef);
      if (k == 1) text.replace(text.find("PicDef=d1.bmp"), 13, "PicDef=" + c.picDef);
      ASSERT_TRUE(vq::WriteFileAtomic(Member(k), text));
    }
    OpenLoaded();
    ASSERT_EQ(form_->DataFileIndex, 1);
    PrepareFirstFile(true);
    if (c.hardLink) {
      std::filesystem::create_hard_link(d_ + "/" + c.as, d_ + "/" + c.appears);
    } else {
      ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/" + c.appears, vqtest::MakeSpeckle(kW, kH, 77)));
    }
    dialogs_.messages.clear();
    MouseClick(Bar1(), "nextdata");
    if (!c.message.empty()) {
      ASSERT_EQ(dialogs_.messages.size(), 1u);
      EXPECT_EQ(dialogs_.messages[0].text.toStdString(), c.message);
      EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Warning);
      EXPECT_TRUE(Untouched(1));
      EXPECT_EQ(form_->DataFileIndex, 1);
      EXPECT_FALSE(form_->NavigationRunning);
      // One of the two files renamed: the same click writes the member.
      std::filesystem::rename(d_ + "/" + c.appears, d_ + "/other.bmp");
      dialogs_.messages.clear();
      MouseClick(Bar1(), "nextdata");
    }
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front().text.toStdString();
    EXPECT_EQ(form_->DataFileIndex, 2);
    const std::string written = ReadFile(Member(1));
    EXPECT_EQ(KeyValue(written, "PicRef"), vq::ToLower(c.picRef));
    EXPECT_EQ(KeyValue(written, "PicDef"), vq::ToLower(c.picDef));
    EXPECT_EQ(KeyValue(written, "du1"), "0003  ");
  }
}

// Of an incremental set only the first file is edited: "nextdata" writes it
// and closes the editor.
TEST_F(NavigationTest, IncrementalSetEditsOnlyItsFirstFile) {
  MakeSet();
  const std::string second = "[PICTURES]\r\n  PicRef=d1.bmp\r\n  PicDef=d2.bmp\r\n";
  ASSERT_TRUE(vq::WriteFileAtomic(Member(2), second));
  ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/set.seq", "a1.don\r\na2.don\r\n"));
  OpenLoaded();
  WorkbenchState& s = State();
  ASSERT_EQ(s.SequenceMode, 1);
  ASSERT_EQ(s.SeqCount, 1);
  EXPECT_FALSE(Bar1().button(key::kEndData).visible());
  PrepareFirstFile(true);
  ASSERT_TRUE(Bar1().button(key::kNextData).enabled());
  MouseClick(Bar1(), "nextdata");
  EXPECT_EQ(s.DataInputActive, 0);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(KeyValue(ReadFile(Member(1)), "du1"), "0003  ");
  EXPECT_EQ(ReadFile(Member(2)), second);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(AoiFilePath(kTemporaryAoi))));
}
