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
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
  }
  if (parts.size() % 2 == 1 && !parts.back().isEmpty()) out << parts.back();
  return out.join(QStringLiteral(";;"));
}

void CommonDialog::SetAction(int action) {
  if (action == 1) ShowOpen();
  else if (action == 2) ShowSave();
}

void CommonDialog::ShowOpen() { Show(false); }

void CommonDialog::ShowSave() { Show(true); }

void CommonDialog::Show(bool save) {
  FileDialogRequest request;
  request.title = DialogTitle;
  request.filter = ToQtFilter(Filter);
  request.defaultExt = DefaultExt;
  request.initialDir = InitDir;
  request.fileName = FileName;
  request.save = save;
  request.multiSelect = !save && (Flags & kAllowMultiSelect) != 0;
  request.mustExist = !save && (Flags & kFileMustExist) != 0;

  QWidget* parent = ClientArea() ? ClientArea()->window() : QApplication::activeWindow();
  FileDialogResult result = Dialogs().fileDialog(parent, request);

  FileNames.clear();
  FileName.clear();
  FileTitle.clear();
  if (!result.accepted || result.files.isEmpty()) return;
  for (QString f : result.files) {
    if (f.isEmpty()) continue;
    if (save && !DefaultExt.isEmpty() && QFileInfo(f).suffix().isEmpty()) f += u'.' + DefaultExt;
    FileNames << QDir::cleanPath(f);
  }
  if (FileNames.isEmpty()) return;
  if (FileNames.size() == 1) {
    FileName = FileNames.front();
    FileTitle = QFileInfo(FileName).fileName();
    return;
  }
  QString packed = QFileInfo(FileNames.front()).absolutePath();
  for (const QString& f : FileNames) packed += QChar(u'\0') + QFileInfo(f).fileName();
  FileName = packed;
}

}  // namespace vq::wb
