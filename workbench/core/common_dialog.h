// The one open/save file dialog that every window of the workbench uses,
// held by the splash window and driven by properties set before each use:
//
//   CommonDialog& d = CMD1();
//   d.InitDir = QString::fromStdString(State().LastDir);
//   d.Flags = CommonDialog::kExplorer | CommonDialog::kFileMustExist | CommonDialog::kHideReadOnly;
//   d.FileName.clear();
//   d.DefaultExt = "don";
//   d.Filter = "Data|*.don|Sequence|*.seq";
//   d.DialogTitle = "...";
//   d.ShowOpen();
//   if (!d.FileName.isEmpty()) ... d.FileName, d.FileTitle, d.FileNames
//
// The dialog itself goes through the dialog service, so tests answer it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace vq::wb {

class CommonDialog {
 public:
  // Option bits of Flags.
  static constexpr int32_t kOverwritePrompt = 0x2;
  static constexpr int32_t kHideReadOnly = 0x4;
  static constexpr int32_t kNoChangeDir = 0x8;
  static constexpr int32_t kAllowMultiSelect = 0x200;
  static constexpr int32_t kFileMustExist = 0x1000;
  static constexpr int32_t kExplorer = 0x80000;

  QString FileName;     // cleared before opening; after closing the chosen path, empty when cancelled
  QString DialogTitle;  // window title
  QString Filter;       // pairs of description and pattern separated by "|": "Data|*.res|Sequence|*.seq"
  QString DefaultExt;   // extension added when none is typed (without the point)
  QString InitDir;      // initial folder
  int32_t Flags = 0;
  int32_t MaxFileSize = 260;  // kept for callers; names are never cut
  QString FileTitle;    // file name part of FileName (empty after a selection of several files)
  // Every file chosen, full paths in the user's order. With several files,
  // FileName holds the folder, a character 0 and the names separated by
  // characters 0, as a multiple selection always did.
  QStringList FileNames;

  // Action 1 shows the open dialog, 2 the save dialog; both wait for it.
  void SetAction(int action);
  void ShowOpen();
  void ShowSave();

  // "Data|*.res|Sequence|*.seq" -> "Data (*.res);;Sequence (*.seq)".
  static QString ToQtFilter(const QString& filter);

 private:
  void Show(bool save);
};

// The workbench's one common dialog.
CommonDialog& CMD1();

}  // namespace vq::wb
