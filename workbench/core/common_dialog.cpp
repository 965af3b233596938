/*
 * Implements the one shared file dialog: CMD1 returns a function-local static CommonDialog, and
 * ShowOpen, ShowSave and ShowFolder all go through Show. Show builds a request from the public
 * properties and hands it to the dialog service. It writes FileName, FileTitle, FileNames and
 * LastFolder back only when at least one path came back.
 */
#include "core/common_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "core/work_windows.h"
#include "dialog_service.h"

namespace vq::wb {

CommonDialog& CMD1() {
  static CommonDialog dialog;
  return dialog;
}

QString CommonDialog::ToQtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  // Walks description/pattern pairs: "Data|*.res;*.seq" gives "Data (*.res *.seq)", with
  // semicolons turned into spaces.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
  }
  // An odd count leaves a trailing description with no pattern; it is kept as a filter of its own
  // unless it is empty.
  if (parts.size() % 2 == 1 && !parts.back().isEmpty()) out << parts.back();
  return out.join(QStringLiteral(";;"));
}

bool CommonDialog::ShowOpen() { return Show(Kind::Open); }

bool CommonDialog::ShowSave() { return Show(Kind::Save); }

bool CommonDialog::ShowFolder() { return Show(Kind::Folder); }

bool CommonDialog::Show(Kind kind) {
  const bool save = kind == Kind::Save;
  FileDialogRequest request;
  request.title = DialogTitle;
  request.filter = kind == Kind::Folder ? QString() : ToQtFilter(Filter);
  request.defaultExt = kind == Kind::Folder ? QString() : DefaultExt;
  // An empty InitDir falls back to the folder of the last confirmed use.
  request.initialDir = InitDir.isEmpty() ? LastFolder : InitDir;
  request.fileName = kind == Kind::Folder ? QString() : FileName;
  request.save = save;
  request.folder = kind == Kind::Folder;
  request.multiSelect = kind == Kind::Open && (Flags & kAllowMultiSelect) != 0;
  request.mustExist = kind == Kind::Open && (Flags & kFileMustExist) != 0;
  request.overwritePrompt = save && (Flags & kOverwritePrompt) != 0;

  QWidget* parent = ClientArea() ? ClientArea()->window() : QApplication::activeWindow();
  const FileDialogResult result = Dialogs().fileDialog(parent, request);

  QStringList chosen;
  if (result.accepted) {
    for (QString f : result.files) {
      if (f.isEmpty()) continue;
      // Only a save gains the default extension, and only when the name has none: "run" with
      // DefaultExt "res" becomes "run.res".
      if (save && !DefaultExt.isEmpty() && QFileInfo(f).suffix().isEmpty()) f += u'.' + DefaultExt;
      chosen << QDir::cleanPath(f);
    }
  }
  // A cancel leaves every property as it was.
  Cancelled = chosen.isEmpty();
  // Empty paths are skipped, so nothing chosen counts as a cancel; false only when CancelError is
  // set.
  if (Cancelled) return !CancelError;

  FileNames = chosen;
  if (kind == Kind::Folder) {
    FileName = chosen.front();
    FileTitle = QFileInfo(FileName).fileName();
    LastFolder = FileName;
    return true;
  }
  LastFolder = QFileInfo(chosen.front()).absolutePath();
  if (chosen.size() == 1) {
    FileName = chosen.front();
    FileTitle = QFileInfo(FileName).fileName();
    return true;
  }
  // With several files, FileName becomes the folder followed by each name after a zero character,
  // and FileTitle is emptied.
  QString packed = LastFolder;
  for (const QString& f : chosen) packed += QChar(u'\0') + QFileInfo(f).fileName();
  FileName = packed;
  FileTitle.clear();
  return true;
}

}  // namespace vq::wb
