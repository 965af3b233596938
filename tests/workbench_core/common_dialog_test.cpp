// The shared file dialog: its properties become a request of the dialog
// service, and the answer comes back as FileName, FileTitle and FileNames.
#include <gtest/gtest.h>

#include "core/common_dialog.h"
#include "dialog_service.h"

namespace vq::wb {
namespace {

// Each case pairs a filter written as alternating description and pattern separated by '|' with
// its Qt form: patterns joined by ';' become space-separated inside the parentheses, pairs are
// joined by ";;", and an empty filter gives an empty string.
TEST(CommonDialogTest, FilterPairsBecomeQtFilters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Data|*.res|Sequence|*.seq", "Data (*.res);;Sequence (*.seq)"},
      {"Pictures|*.bmp;*.BMP", "Pictures (*.bmp *.BMP)"},
      {"Data files|*.don|Sequence|*.seq|All|*.*", "Data files (*.don);;Sequence (*.seq);;All (*.*)"},
      {"", ""},
  };
  for (const auto& [filter, qt] : cases) EXPECT_EQ(CommonDialog::ToQtFilter(QString::fromLatin1(filter)), qt) << filter;
}

// The scripted service is installed for each test's lifetime, so every Show call records a request
// in fileRequests and takes the next entry of fileAnswers. Members are built in declaration order,
// so scope gets a pointer to an already built dialogs and is destroyed before it.
class CommonDialogAnswers : public ::testing::Test {
 protected:
  ScriptedDialogService dialogs;
  ScopedDialogService scope{&dialogs};
  CommonDialog d;
};

TEST_F(CommonDialogAnswers, OneFileOpened) {
  d.DialogTitle = QStringLiteral("Open");
  d.Filter = QStringLiteral("Data|*.don");
  d.DefaultExt = QStringLiteral("don");
  d.InitDir = QStringLiteral("/data");
  d.Flags = CommonDialog::kExplorer | CommonDialog::kFileMustExist | CommonDialog::kHideReadOnly;
  // The answered path goes through "sub/.."; the expectations below show that FileName is the
  // cleaned path and FileTitle only its last component.
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/data/sub/../a-1.don")}});
  d.ShowOpen();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  const FileDialogRequest& r = dialogs.fileRequests[0];
  EXPECT_EQ(r.title, "Open");
  EXPECT_EQ(r.filter, "Data (*.don)");
  EXPECT_EQ(r.defaultExt, "don");
  EXPECT_EQ(r.initialDir, "/data");
  EXPECT_FALSE(r.multiSelect);
  EXPECT_TRUE(r.mustExist);
  EXPECT_FALSE(r.save);
  EXPECT_EQ(d.FileName, "/data/a-1.don");
  EXPECT_EQ(d.FileTitle, "a-1.don");
  EXPECT_EQ(d.FileNames, QStringList{"/data/a-1.don"});
}

TEST_F(CommonDialogAnswers, SeveralFilesArePackedAsAMultipleSelection) {
  d.Flags = 0x8120C;
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/p/b.bmp"), QStringLiteral("/p/a.bmp")}});
  d.ShowOpen();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.fileRequests[0].multiSelect);
  // A multiple selection packs FileName as the shared folder followed by each bare name, separated
  // by NUL characters, in the order answered rather than sorted. FileTitle stays empty while
  // FileNames keeps the full paths.
  EXPECT_EQ(d.FileName, QStringLiteral("/p") + QChar(u'\0') + "b.bmp" + QChar(u'\0') + "a.bmp");
  EXPECT_TRUE(d.FileTitle.isEmpty());
  EXPECT_EQ(d.FileNames, (QStringList{"/p/b.bmp", "/p/a.bmp"}));
}

TEST_F(CommonDialogAnswers, CancelChangesNoProperty) {
  // A caller that proposes a name finds its proposal again.
  d.FileName = QStringLiteral("*.res");
  d.FileTitle = QStringLiteral("old.res");
  d.FileNames = QStringList{"/old/old.res"};
  dialogs.fileAnswers.push_back({false, {}});
  EXPECT_TRUE(d.ShowOpen());  // no error without CancelError
  EXPECT_TRUE(d.Cancelled);
  EXPECT_EQ(d.FileName, "*.res");
  EXPECT_EQ(d.FileTitle, "old.res");
  EXPECT_EQ(d.FileNames, QStringList{"/old/old.res"});
  // A caller that cleared the name finds it empty.
  d.FileName.clear();
  dialogs.fileAnswers.push_back({true, {}});  // accepted without a file is no choice
  // Cancelled is set here too, and the cleared FileName stays empty rather than taking any earlier
  // value.
  d.ShowOpen();
  EXPECT_TRUE(d.Cancelled);
  EXPECT_TRUE(d.FileName.isEmpty());
}

TEST_F(CommonDialogAnswers, CancelErrorTellsACancelFromAConfirmedProposal) {
  // With CancelError set, a Show call returns false on a cancel and true on a confirmed choice,
  // even when the chosen name is the proposal itself; the proposal reaches the service as the
  // request's fileName.
  d.CancelError = true;
  d.FileName = QStringLiteral("/r/a-1.cfr");
  dialogs.fileAnswers.push_back({false, {}});
  EXPECT_FALSE(d.ShowSave());
  EXPECT_TRUE(d.Cancelled);
  EXPECT_EQ(d.FileName, "/r/a-1.cfr");
  EXPECT_EQ(dialogs.fileRequests.back().fileName, "/r/a-1.cfr");  // proposed
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/r/a-1.cfr")}});
  EXPECT_TRUE(d.ShowSave());
  EXPECT_FALSE(d.Cancelled);
  EXPECT_EQ(d.FileName, "/r/a-1.cfr");
  dialogs.fileAnswers.push_back({false, {}});
  EXPECT_FALSE(d.ShowOpen());
}

TEST_F(CommonDialogAnswers, OverwritePromptFollowsItsFlagOnSaving) {
  struct Case {
    int32_t flags;
    bool save;
    bool prompt;
  };
  const Case cases[] = {
      {0x8000E, true, true},    // the captures
      {0x8020A, true, true},    // the exports
      {0x8120C, true, false},   // no prompt bit
      {0x8000E, false, false},  // opening never asks
  };
  // Calls reuse one dialog, so each case checks only the newest request; the save flag of the
  // request follows the method called, not the flags.
  for (const Case& c : cases) {
    d.Flags = c.flags;
    if (c.save) d.ShowSave();
    else d.ShowOpen();
    EXPECT_EQ(dialogs.fileRequests.back().overwritePrompt, c.prompt) << std::hex << c.flags;
    EXPECT_EQ(dialogs.fileRequests.back().save, c.save);
  }
}

TEST_F(CommonDialogAnswers, FolderChoiceAndTheFolderLastUsed) {
  d.InitDir = QStringLiteral("/data/jobs");
  d.DialogTitle = QStringLiteral("Choose the directory");
  // The trailing slash is dropped from a folder answer; FileTitle is the folder's own name and
  // LastFolder remembers it.
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/data/captures/")}});
  EXPECT_TRUE(d.ShowFolder());
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.fileRequests[0].folder);
  EXPECT_EQ(dialogs.fileRequests[0].initialDir, "/data/jobs");
  EXPECT_EQ(d.FileName, "/data/captures");
  EXPECT_EQ(d.FileTitle, "captures");
  EXPECT_EQ(d.LastFolder, "/data/captures");

  // Without an initial folder the dialog opens where it was last used.
  d.InitDir.clear();
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/data/out/Norm-a-1.bmp")}});
  d.ShowSave();
  // A file answer sets LastFolder to the folder that holds the file, here /data/out.
  EXPECT_EQ(dialogs.fileRequests[1].initialDir, "/data/captures");
  EXPECT_FALSE(dialogs.fileRequests[1].folder);
  EXPECT_EQ(d.LastFolder, "/data/out");
  dialogs.fileAnswers.push_back({false, {}});  // a cancel keeps it
  d.ShowSave();
  EXPECT_EQ(dialogs.fileRequests[2].initialDir, "/data/out");
  EXPECT_EQ(d.LastFolder, "/data/out");
  // An InitDir that is set takes precedence over LastFolder.
  d.InitDir = QStringLiteral("/data/jobs");
  d.ShowOpen();
  EXPECT_EQ(dialogs.fileRequests[3].initialDir, "/data/jobs");
}

TEST_F(CommonDialogAnswers, SaveAddsTheDefaultExtension) {
  d.DefaultExt = QStringLiteral("seq");
  // These flags are set to show that saving ignores them: the request is neither multi-select nor
  // must-exist.
  d.Flags = CommonDialog::kFileMustExist | CommonDialog::kAllowMultiSelect;
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/w/set")}});
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/w/set.txt")}});
  d.ShowSave();
  EXPECT_TRUE(dialogs.fileRequests[0].save);
  EXPECT_FALSE(dialogs.fileRequests[0].multiSelect);
  EXPECT_FALSE(dialogs.fileRequests[0].mustExist);
  // The default extension is added only when the answered name has none, so "/w/set" becomes
  // "/w/set.seq" while "/w/set.txt" keeps its own.
  EXPECT_EQ(d.FileName, "/w/set.seq");
  d.ShowSave();
  EXPECT_EQ(d.FileName, "/w/set.txt");
}

}  // namespace
}  // namespace vq::wb
