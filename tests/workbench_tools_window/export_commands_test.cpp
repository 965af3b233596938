// The three exports of the field picture's "File" menu: the save dialog each
// one asks with (title, filter, extension, the displayed result's name), the
// file written where the user says, nothing written when the dialog is
// cancelled, and a message for a file that cannot be written.
#include <QAction>
#include <QMenu>
#include <filesystem>

#include "text_file.h"
#include "tools_fixture.h"

namespace tools_test {
namespace {

namespace fs = std::filesystem;

struct ExportCase {
  const char* action;
  const char* title;
  const char* filter;  // as the dialog service gets it
  const char* extension;
  const char* firstLine;
};

const ExportCase kExports[] = {
    {"SCFMnu", "Write clean result file", "Data (*.cfr)", "cfr", "*NODE Num X Y"},
    {"SUFMnu", "Write Universal result file", "Universal (*.unv)", "unv", "    -1"},
    {"SAFMnu", "Write Abaqus input file", "Abaqus input file (*.inp)", "inp", "*HEADING"},
};

class ExportCommandsTest : public ToolsTest {
 protected:
  // Clicks the item of the "File" menu as the user does.
  void Choose(const char* action) {
    QAction* item = tools_->FileMNU->findChild<QAction*>(QString::fromLatin1(action));
    if (!item) {
      for (QAction* a : tools_->FileMNU->actions())
        if (a->objectName() == QLatin1String(action)) item = a;
    }
    ASSERT_NE(item, nullptr) << action;
    item->trigger();
  }

  static std::string FirstLine(const fs::path& p) {
    std::vector<std::string> lines;
    vq::ReadTextLines(p.string(), lines);
    return lines.empty() ? std::string() : lines.front();
  }
};

TEST_F(ExportCommandsTest, EachExportAsksWhereAndWritesTheFile) {
  const fs::path result = Result("plate.res", 0.01, -0.02);
  Open(result);
  for (const ExportCase& c : kExports) {
    SCOPED_TRACE(c.action);
    dialogs_.fileRequests.clear();
    const fs::path target = dir_ / (std::string("out.") + c.extension);
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(target.string())}});
    Choose(c.action);
    ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
    const vq::FileDialogRequest& r = dialogs_.fileRequests[0];
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.filter, c.filter);
    EXPECT_EQ(r.defaultExt, c.extension);
    EXPECT_EQ(r.fileName.toStdString(), (dir_ / "plate.").string() + c.extension);
    EXPECT_EQ(r.initialDir.toStdString(), State().LastDir);
    EXPECT_TRUE(r.save);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(FirstLine(target), c.firstLine);
    EXPECT_TRUE(dialogs_.messages.empty());
  }
}

// Cancelled: nothing is written. A path that cannot take the file: a
// message says so and nothing is left there. A result name without a
// three-letter extension is cut three characters short all the same.
TEST_F(ExportCommandsTest, CancelWritesNothingAndAFailureIsSaid) {
  Open(Result("plate.res", 0.01, -0.02));
  for (const ExportCase& c : kExports) {
    SCOPED_TRACE(c.action);
    dialogs_.messages.clear();
    Choose(c.action);  // no answer: the dialog is cancelled
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().extension().string(), std::string(".") + c.extension);
    EXPECT_TRUE(dialogs_.messages.empty());

    const fs::path failing = dir_ / "no such folder" / (std::string("out.") + c.extension);
    dialogs_.fileAnswers.push_back({true, {QString::fromStdString(failing.string())}});
    Choose(c.action);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(
        QString::fromStdString("The file " + failing.string() + " could not be written:")))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_EQ(dialogs_.messages[0].icon, vq::MsgIcon::Critical);
    EXPECT_FALSE(fs::exists(failing));
  }

  WorkbenchState& s = State();
  s.SeqFilePath[static_cast<std::size_t>(s.StepIndex)] = "/data/plate";
  dialogs_.fileRequests.clear();
  Choose("SUFMnu");
  ASSERT_EQ(dialogs_.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs_.fileRequests[0].fileName, "/data/plunv");
}

}  // namespace
}  // namespace tools_test
