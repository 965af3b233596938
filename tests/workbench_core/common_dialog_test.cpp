// The shared file dialog: its properties become a request of the dialog
// service, and the answer comes back as FileName, FileTitle and FileNames.
#include <gtest/gtest.h>

#include "core/common_dialog.h"
#include "dialog_service.h"

namespace vq::wb {
namespace {

TEST(CommonDialogTest, FilterPairsBecomeQtFilters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Data|*.res|Sequence|*.seq", "Data (*.res);;Sequence (*.seq)"},
      {"Pictures|*.bmp;*.BMP", "Pictures (*.bmp *.BMP)"},
      {"Data files|*.don|Sequence|*.seq|All|*.*", "Data files (*.don);;Sequence (*.seq);;All (*.*)"},
      {"", ""},
  };
  for (const auto& [filter, qt] : cases) EXPECT_EQ(CommonDialog::ToQtFilter(QString::fromLatin1(filter)), qt) << filter;
}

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
  d.SetAction(1);
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.fileRequests[0].multiSelect);
  EXPECT_EQ(d.FileName, QStringLiteral("/p") + QChar(u'\0') + "b.bmp" + QChar(u'\0') + "a.bmp");
  EXPECT_TRUE(d.FileTitle.isEmpty());
  EXPECT_EQ(d.FileNames, (QStringList{"/p/b.bmp", "/p/a.bmp"}));
}

TEST_F(CommonDialogAnswers, CancelLeavesNoName) {
  d.FileName = QStringLiteral("/old/name.don");
  d.FileTitle = QStringLiteral("name.don");
  dialogs.fileAnswers.push_back({false, {}});
  d.ShowOpen();
  EXPECT_TRUE(d.FileName.isEmpty());
  EXPECT_TRUE(d.FileTitle.isEmpty());
  EXPECT_TRUE(d.FileNames.isEmpty());
}

TEST_F(CommonDialogAnswers, SaveAddsTheDefaultExtension) {
  d.DefaultExt = QStringLiteral("seq");
  d.Flags = CommonDialog::kFileMustExist | CommonDialog::kAllowMultiSelect;
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/w/set")}});
  dialogs.fileAnswers.push_back({true, {QStringLiteral("/w/set.txt")}});
  d.ShowSave();
  EXPECT_TRUE(dialogs.fileRequests[0].save);
  EXPECT_FALSE(dialogs.fileRequests[0].multiSelect);
  EXPECT_FALSE(dialogs.fileRequests[0].mustExist);
  EXPECT_EQ(d.FileName, "/w/set.seq");
  d.SetAction(2);
  EXPECT_EQ(d.FileName, "/w/set.txt");
}

}  // namespace
}  // namespace vq::wb
