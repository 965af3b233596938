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
// Every property keeps its value between uses, by any window. A cancelled
// dialog changes none of them: a caller that cleared FileName finds it
// empty, one that proposed a name finds its proposal. A caller that must
// tell a cancel from a confirmed proposal sets CancelError and tests what the
// Show returns:
//
//   d.CancelError = true;
//   d.FileName = proposed;
//   if (!d.ShowSave()) return;  // cancelled: nothing is written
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

  QString FileName;     // the proposed name before opening; after closing the chosen path (unchanged when cancelled)
  QString DialogTitle;  // window title
  QString Filter;       // pairs of description and pattern separated by "|": "Data|*.res|Sequence|*.seq"
  QString DefaultExt;   // extension added when none is typed (without the point)
  QString InitDir;      // initial folder; empty: the folder the dialog last used (LastFolder)
  int32_t Flags = 0;
  // True: a cancelled dialog is an error for the caller, which the Show
  // reports by returning false. False: a cancel is no error.
  bool CancelError = false;
  int32_t MaxFileSize = 260;  // kept for callers; names are never cut
  QString FileTitle;    // file name part of FileName (empty after a selection of several files)
  // Every file chosen, full paths in the user's order. With several files,
  // FileName holds the folder, a character 0 and the names separated by
  // characters 0, as a multiple selection always did.
  QStringList FileNames;

  // Set by every use: the user cancelled it.
  bool Cancelled = false;
  // The folder of the last file (or the folder) the user confirmed, in any use.
  QString LastFolder;

  // The open dialog and the save dialog; both wait for it. Each returns
  // false when the dialog ended in an error (a cancel while CancelError is
  // set), true otherwise. The save dialog asks before an existing file is
  // replaced when Flags holds kOverwritePrompt.
  bool ShowOpen();
  bool ShowSave();
  // A folder choice: FileName becomes the chosen folder, FileTitle its last
  // name, FileNames the folder alone. Returns as the others.
  bool ShowFolder();

  // "Data|*.res|Sequence|*.seq" -> "Data (*.res);;Sequence (*.seq)".
  static QString ToQtFilter(const QString& filter);

 private:
  enum class Kind { Open, Save, Folder };
  bool Show(Kind kind);
};

// The workbench's one common dialog.
CommonDialog& CMD1();

}  // namespace vq::wb
