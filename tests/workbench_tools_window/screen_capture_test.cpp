// Captures of the analysis window: the composition of a capture (field,
// title block, axes, colour scale, graph) against the window's own widgets,
// the clipboard, the BMP files of "Film" and "Film2", the folder asked once,
// the question before a picture is replaced, and a picture that cannot be
// written.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <filesystem>
#include <unistd.h>

#include "core/work_windows.h"
#include "jauge_host.h"
#include "tools/capture_name.h"
#include "tools/data_collector_window.h"
#include "tools/gauge_reading.h"
#include "tools/selection_file.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;
using vq::MsgIcon;
using vq::MsgResult;

class CaptureTest : public ToolsTest {
 protected:
  QImage Capture() const { return window_->CopieEcran->image().convertToFormat(QImage::Format_RGB32); }
  QImage Field() const { return window_->PicAna->image().convertToFormat(QImage::Format_RGB32); }

  // True when the rectangle `r` of `a` at `at` matches `b`'s `r` pixel for pixel.
  static bool SameRegion(const QImage& a, QPoint at, const QImage& b, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (a.pixel(at.x() + x - r.left(), at.y() + y - r.top()) != b.pixel(x, y)) return false;
    return true;
  }

  // The lowest row of the top band of the capture's field that differs from
  // the field as redrawn: the bottom of the printed title block.
  int TitleBottom(const QImage& capture) const {
    const QImage field = Field();
    int bottom = -1;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < capture.width() && x < field.width() - 8; ++x)
        if (x > 70 && capture.pixel(x, y) != field.pixel(x, y)) bottom = y;
    return bottom;
  }

  void SaveCapture(const std::string& name) const {
    window_->CopieEcran->image().save(QString::fromStdString((dir_ / (name + ".png")).string()));
  }

  static QImage ReadBmp(const fs::path& p) {
    QImage image;
    image.load(QString::fromStdString(p.string()), "BMP");
    return image.convertToFormat(QImage::Format_RGB32);
  }

  // A folder the capture cannot be written into.
  fs::path UnwritableFolder() {
    const fs::path folder = dir_ / "locked";
    if (geteuid() == 0) {
      // Permissions do not hold back this user: a plain file stands where
      // the folder should be.
      vq::WriteFileAtomic(folder.string(), "not a folder");
    } else {
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    return folder;
  }
};

// With the graph panel hidden the capture is the field less its borders
// above the colour scale: the axes picture in the corner, the title block
// printed on the field, the scale in its printing look; the clipboard gets
// the picture and, answered No, no file is written.
TEST_F(CaptureTest, TheFieldCaptureHasTheFieldTheAxesAndTheScale) {
  NewAnalyse& w = Open(Result("cap.res", 0.01, -0.02));
  ASSERT_TRUE(w.ShowReference->isChecked());
  const int W = w.PicAna->width(), H = w.PicAna->height();
  const QImage bar = w.IsoPic->grabImage(true).convertToFormat(QImage::Format_RGB32);
  dialogs_.messageAnswers.push_back(MsgResult::No);
  tools_->Film();
  const QImage capture = Capture();
  SaveCapture("capture_field");
  ASSERT_EQ(capture.size(), QSize(W - 8, H + 67));
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), capture);

  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text,
            "The picture is sent to the clipboard\nDo you want to save the picture in a BMP file too ?");
  EXPECT_EQ(dialogs_.messages[0].buttons, vq::MsgButtons::YesNo);
  EXPECT_EQ(dialogs_.messages[0].icon, MsgIcon::None);
  EXPECT_TRUE(dialogs_.fileRequests.empty());
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find("displacement"), std::string::npos) << entry.path();

  // The axes picture over the corner; the field elsewhere (redrawn the same
  // after the capture, the title block aside).
  const QImage axes = w.Repere->image().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(SameRegion(capture, {0, 0}, axes, axes.rect()));
  EXPECT_TRUE(SameRegion(capture, {0, 130}, Field(), QRect(0, 130, W - 8, H - 4 - 130)));
  EXPECT_GT(TitleBottom(capture), 0) << "the title block is printed on the field";

  // The colour bar below the field at the left, the scale on the field's
  // background, and that background right of the scale.
  const int scaleLeft = w.LabEchelle[0]->x();
  EXPECT_TRUE(SameRegion(capture, {w.IsoPic->x() - scaleLeft, H - 4 + w.IsoPic->y()}, bar, bar.rect()));
  const QRgb background = w.PicAna->backColor().rgb();
  EXPECT_EQ(capture.pixel(2, H - 4 + 2), background);
  EXPECT_EQ(capture.pixel(W - 10, H + 60), background);
  // The scale's texts are black on the field's background in the capture.
  bool blackText = false;
  const QRect label = w.LabEchelle[2]->geometry().translated(-scaleLeft, H - 4);
  for (int y = label.top(); y <= label.bottom(); ++y)
    for (int x = label.left(); x <= label.right(); ++x) blackText |= qGray(capture.pixel(x, y)) < 60;
  EXPECT_TRUE(blackText);

  // Afterwards the scale panel shows its normal look: black, white texts.
  EXPECT_EQ(w.CadreIso->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(w.Titre->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(w.Titre->palette().color(QPalette::WindowText), QColor(Qt::white));
  for (QLabel* l : w.LabEchelle) {
    EXPECT_EQ(l->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white));
  }
  Screenshot("window_after_capture");
}

// Without "Show Reference" the corner shows the field; with "Amplification"
// the title block has one more line.
TEST_F(CaptureTest, TheAxesAndTheAmplificationLineFollowTheirOptions) {
  NewAnalyse& w = Open(Result("cap.res", 0.01, -0.02));
  dialogs_.messageAnswers.push_back(MsgResult::No);
  tools_->Film();
  const int withoutLine = TitleBottom(Capture());

  QTest::mouseClick(w.ShowReference, Qt::LeftButton);
  ASSERT_FALSE(w.ShowReference->isChecked());
  QTest::mouseClick(w.Amplification, Qt::LeftButton);
  ASSERT_TRUE(w.Amplification->isChecked());
  dialogs_.messageAnswers.push_back(MsgResult::No);
  tools_->Film();
  const QImage capture = Capture();
  SaveCapture("capture_no_axes_amplification");
  EXPECT_TRUE(SameRegion(capture, {0, 0}, Field(), QRect(0, 0, 60, 60)));
  EXPECT_GT(TitleBottom(capture), withoutLine + 8);
}

// With the graph panel shown the capture is as wide as the field and the
// graph together; the graph stands at the field's right from the top,
// without its toggle icon, which is shown again afterwards.
TEST_F(CaptureTest, TheGraphStandsBesideTheField) {
  NewAnalyse& w = Open(Result("cap.res", 0.01, -0.02));
  QTest::mouseClick(w.Image1, Qt::LeftButton);  // the graph panel opens
  ASSERT_TRUE(WaitFor([&] { return State().GraphViewShown != 0 && !w.Image1->isHidden(); }));

  const int W = w.PicAna->width(), H = w.PicAna->height();
  const int Wg = w.GrapheAna->width(), Hg = w.GrapheAna->height();
  dialogs_.messageAnswers.push_back(MsgResult::No);
  tools_->Film();
  const QImage capture = Capture();
  SaveCapture("capture_with_graph");
  ASSERT_EQ(capture.size(), QSize(W - 8 + Wg, H + 67));
  EXPECT_FALSE(w.Image1->isHidden());

  // The graph place as it shows without its toggle icon, from the top at the
  // field's right.
  w.Image1->hide();
  const QImage graph = w.GrapheAna->grab().toImage().convertToFormat(QImage::Format_RGB32);
  w.Image1->show();
  ASSERT_GE(graph.width(), Wg - 4);
  EXPECT_TRUE(SameRegion(capture, {W - 8, 0}, graph, QRect(0, 0, Wg - 4, Hg - 4)));
  EXPECT_EQ(capture.pixel(W - 8 + Wg - 2, H + 60), w.PicAna->backColor().rgb());
}

// "Film" answered Yes: the save dialog proposes the capture's name, and the
// file holds the capture; a file that cannot be written is said.
TEST_F(CaptureTest, FilmSavesTheCaptureWhereTheUserSays) {
  Open(Result("test-0003.res", 0.01, -0.02));
  const fs::path target = dir_ / "saved.bmp";
  dialogs_.messageAnswers.push_back(MsgResult::Yes);
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(target.string())}});
  tools_->Film();
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  const vq::FileDialogRequest& r = dialogs_.fileRequests[0];
  EXPECT_EQ(r.title, "Save picture");
  EXPECT_EQ(r.filter, "bmp file (*.bmp)");
  EXPECT_EQ(r.defaultExt, "bmp");
  EXPECT_EQ(r.fileName, "1 displacement-test-0003.bmp");
  EXPECT_TRUE(r.save);
  EXPECT_TRUE(r.overwritePrompt) << "the dialog asks before a picture is replaced";
  EXPECT_EQ(ReadBmp(target), Capture());
  EXPECT_EQ(dialogs_.messages.size(), 1u) << "no message after a picture written";

  const fs::path failing = UnwritableFolder() / "failing.bmp";
  dialogs_.messageAnswers.push_back(MsgResult::Yes);
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(failing.string())}});
  tools_->Film();
  ASSERT_EQ(dialogs_.messages.size(), 3u);
  EXPECT_TRUE(dialogs_.messages[2].text.startsWith("The picture " + QString::fromStdString(failing.string()) +
                                                   " could not be written:"))
      << dialogs_.messages[2].text.toStdString();
  EXPECT_EQ(dialogs_.messages[2].icon, MsgIcon::Critical);
  EXPECT_FALSE(fs::exists(failing));
  EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << "the clipboard keeps the capture";
}

// "Film2" from the first file of three asks for the folder once and writes
// one picture per file, named by the quantity and the result; a second run
// asks before each picture it would replace.
TEST_F(CaptureTest, Film2WritesOnePicturePerFileAndAsksBeforeReplacing) {
  Result("seq-1.res", 0.01, -0.02);
  Result("seq-2.res", 0.02, -0.02);
  Result("seq-3.res", 0.03, -0.02);
  NewAnalyse& w = Open(Sequence("seq.seq", {"seq-1.don", "seq-2.don", "seq-3.don"}));
  ASSERT_EQ(State().SeqCount, 3);
  const fs::path out = dir_ / "captures";
  fs::create_directories(out);
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(out.string())}});
  tools_->Film2();
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  EXPECT_TRUE(dialogs_.fileRequests[0].folder);
  EXPECT_EQ(dialogs_.fileRequests[0].title, "Choose the directory");
  EXPECT_EQ(dialogs_.fileRequests[0].initialDir.toStdString(), State().LastDir);
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Sequence saved");
  EXPECT_EQ(State().StepIndex, 3);
  const QImage last = Capture();
  std::vector<QImage> pictures;
  for (const char* name : {"1 displacement-seq-1.bmp", "1 displacement-seq-2.bmp", "1 displacement-seq-3.bmp"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(out / name));
    pictures.push_back(ReadBmp(out / name));
    EXPECT_EQ(pictures.back().size(), last.size());
  }
  EXPECT_EQ(pictures[2], last);
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);

  // Again from the first file: the folder is asked again; the first picture
  // is replaced (Yes), the second kept (No), and Cancel ends the run.
  for (const char* name : {"1 displacement-seq-1.bmp", "1 displacement-seq-2.bmp", "1 displacement-seq-3.bmp"})
    vq::WriteFileAtomic((out / name).string(), "kept");
  w.GoToStep(1);
  dialogs_.messages.clear();
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(out.string())}});
  dialogs_.messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
  tools_->Film2();
  ASSERT_EQ(dialogs_.messages.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(dialogs_.messages[i].text.endsWith("already exists.\nDo you want to replace it ?"));
    EXPECT_EQ(dialogs_.messages[i].buttons, vq::MsgButtons::YesNoCancel);
  }
  EXPECT_EQ(dialogs_.messages[3].text, "Operation cancelled");
  EXPECT_EQ(dialogs_.messages[3].icon, MsgIcon::Information);
  EXPECT_EQ(ReadBmp(out / "1 displacement-seq-1.bmp"), pictures[0]);
  std::string content;
  vq::ReadWholeFile((out / "1 displacement-seq-2.bmp").string(), content, 100);
  EXPECT_EQ(content, "kept");
  vq::ReadWholeFile((out / "1 displacement-seq-3.bmp").string(), content, 100);
  EXPECT_EQ(content, "kept");
}

// "Film2" reads the working selection again on every file, as a step does:
// the gauge on the picture gives one row per file and is in every capture.
TEST_F(CaptureTest, Film2ReadsTheGaugeOnEveryFile) {
  RegisterWorkWindow(WorkWindow::DataCollector, [] { return new Info(); }, Placement::TopLevel);
  Result("seq-1.res", 0.01, -0.02);
  Result("seq-2.res", 0.02, -0.02);
  Result("seq-3.res", 0.03, -0.02);
  NewAnalyse& w = Open(Sequence("seq.seq", {"seq-1.don", "seq-2.don", "seq-3.don"}));
  tools_->GaugeAccess().add({true, "", vq::tools::kLinearGauge, 50, 60, 150, 60});
  ASSERT_TRUE(SauveAOS(kTemporaryAos, CurrentSelection(State(), tools_->GaugeAccess())));
  State().CollectorTitle = "seq.seq\r\n";
  State().CollectorHeads = "heads\r\n";
  ResetCollector();
  const fs::path out = dir_ / "captures";
  fs::create_directories(out);
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(out.string())}});
  tools_->Film2();
  SaveCapture("film2_gauge_last_file");
  auto* info = qobject_cast<Info*>(WorkWindowInstance(WorkWindow::DataCollector));
  ASSERT_NE(info, nullptr);
  const std::string text = info->Text();
  for (const char* row : {"\r\nseq-1.res\t\t", "\r\nseq-2.res\t\t", "\r\nseq-3.res\t\t"})
    EXPECT_NE(text.find(row), std::string::npos) << row << " in " << text;
  EXPECT_NE(text.find("10.300E-01"), std::string::npos) << "the stretch of the last file: " << text;
  EXPECT_EQ(w.JaugeCtrl1->NbJauge(), 1);
  const QImage last = ReadBmp(out / "1 displacement-seq-3.bmp");
  w.JaugeCtrl1->DeleteAll();
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString((dir_ / "bare.bmp").string())}});
  dialogs_.messageAnswers.push_back(MsgResult::Yes);
  tools_->Film();
  EXPECT_NE(ReadBmp(dir_ / "bare.bmp"), last) << "the gauge is drawn in the sequence's captures";
  CloseWorkWindow(WorkWindow::DataCollector);
  UnregisterWorkWindow(WorkWindow::DataCollector);
}

// "Film2" started on the last file saves exactly that file, into the folder
// chosen before without asking again; a folder that takes no file ends the
// run with a message, and nothing is half written.
TEST_F(CaptureTest, Film2FromTheLastFileAndAFolderThatTakesNoFile) {
  Result("seq-1.res", 0.01, -0.02);
  Result("seq-2.res", 0.02, -0.02);
  NewAnalyse& w = Open(Sequence("seq.seq", {"seq-1.don", "seq-2.don"}));
  const fs::path out = dir_ / "captures";
  fs::create_directories(out);
  tools_->CaptureFolder = QString::fromStdString(out.string());
  w.GoToStep(2);
  tools_->Film2();
  EXPECT_TRUE(dialogs_.fileRequests.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(out / "1 displacement-seq-2.bmp"));

  const fs::path locked = UnwritableFolder();
  w.GoToStep(1);
  dialogs_.messages.clear();
  dialogs_.fileAnswers.push_back({true, {QString::fromStdString(locked.string())}});
  tools_->Film2();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_TRUE(dialogs_.messages[0].text.contains("could not be written"));
  EXPECT_TRUE(dialogs_.messages[0].text.endsWith("Operation cancelled"));
  EXPECT_EQ(dialogs_.messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(State().StepIndex, 1) << "the remaining files are not processed";
  if (fs::is_directory(locked)) {
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 0);
  }
}

// The name of a capture: the quantity, a hyphen and the result's name with
// ".bmp" in place of ".res"; a name without ".res" is kept whole.
TEST(CaptureName, QuantityAndResultName) {
  auto state = std::make_unique<WorkbenchState>();
  WorkbenchState& s = *state;
  s.DisplayCode = CodeU;
  s.QuantityName[CodeU] = "1 displacement";
  s.StepIndex = 1;
  const std::pair<const char*, const char*> cases[] = {
      {"test-0003.res", "1 displacement-test-0003.bmp"},
      {"TEST-0003.RES", "1 displacement-TEST-0003.bmp"},
      {"plate", "1 displacement-plate.bmp"},
      {"a.dat", "1 displacement-a.dat.bmp"},
      {"", "1 displacement-.bmp"},
  };
  for (const auto& [result, name] : cases) {
    s.SeqFileName[1] = result;
    EXPECT_EQ(vq::tools::CaptureFileName(s), name) << result;
  }
}

}  // namespace
}  // namespace tools_test
