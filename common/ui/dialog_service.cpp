/*
 * Wraps every message box, input box, file dialog and popup menu behind a DialogService chosen at
 * run time: Dialogs() hands out a test-installed service when one is set, else one static
 * QtDialogService. The Qt service builds each modal dialog, passes it through PrepareDialog and
 * translates the Qt result into the service's own types. PrepareDialog reads two file-wide
 * settings: whether dialogs stay above every window, and a screen room they must keep clear of,
 * set and restored by DialogsKeepClearOf. ScriptedDialogService instead appends each request to
 * its record vectors and answers from the front of its queues.
 */
#include "dialog_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include "screen_room.h"

namespace vq {

namespace {
// Not owned. Set by SetDialogService, and Dialogs() prefers it over the real service while it is
// non-null.
DialogService* g_override = nullptr;

QString TitleOrApp(const QString& title) {
  return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

bool g_aboveAll = false;
QRect g_keepClear;

// Puts a dialog about to open above the program's windows and clear of the
// room kept clear.
void PrepareDialog(QDialog& dialog, QWidget* parent) {
  // Either the stay-on-top window flag is set or OpenAboveTheProgram is called, never both.
  if (g_aboveAll) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  else OpenAboveTheProgram(&dialog);
  // An empty room, the default, leaves the placement to Qt and skips the sizing below.
  if (g_keepClear.isEmpty()) return;
  // The size is computed before showing, so the frame size below is known in time for the move.
  dialog.adjustSize();
  const QRect area = AvailableArea(parent ? parent->window() : nullptr);
  // With a parent, the dialog centres on the parent's top-level window, else on the centre of the
  // area. Example: a window centred at (960,540) and a 400x200 frame give a box whose top-left is
  // (760,440).
  const QPoint centre = parent ? parent->window()->frameGeometry().center() : area.center();
  const QSize frame = dialog.frameGeometry().size().grownBy(FrameMargins(&dialog));
  QRect box(QPoint(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2), frame);
  // The box is fitted into the area first, then moved clear of the kept room within that same
  // area.
  box = ClearOf(FitFrameIn(box, area), g_keepClear, area);
  dialog.move(box.topLeft());
}
}  // namespace

void KeepDialogsAboveAllWindows(bool above) { g_aboveAll = above; }

// Saves the room in force so that nested scopes each restore the one outside them; they must end
// in reverse order of creation.
DialogsKeepClearOf::DialogsKeepClearOf(const QRect& room) : previous_(g_keepClear) { g_keepClear = room; }
DialogsKeepClearOf::~DialogsKeepClearOf() { g_keepClear = previous_; }

DialogService& Dialogs() {
  // Built on the first call and shared by every later call.
  static QtDialogService real;
  return g_override ? *g_override : real;
}

void SetDialogService(DialogService* service) { g_override = service; }

MsgResult QtDialogService::message(QWidget* parent, const QString& text, const QString& title,
                                   MsgButtons buttons, MsgIcon icon, std::optional<MsgResult> defaultButton) {
  QMessageBox box(parent);
  box.setWindowTitle(TitleOrApp(title));
  box.setText(text);
  switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  if (defaultButton) {
    switch (*defaultButton) {
      case MsgResult::Ok: box.setDefaultButton(QMessageBox::Ok); break;
      case MsgResult::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
      case MsgResult::Yes: box.setDefaultButton(QMessageBox::Yes); break;
      case MsgResult::No: box.setDefaultButton(QMessageBox::No); break;
    }
  }
  PrepareDialog(box, parent);
  // A close with no button chosen, or Cancel, maps to Ok for an Ok-only box and to Cancel for
  // every other button set.
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
  }
}

std::optional<QString> QtDialogService::inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
  // On the heap: a parent that goes while the box is open takes the box.
  QPointer<QInputDialog> dialog = new QInputDialog(parent);
  dialog->setWindowTitle(TitleOrApp(title));
  dialog->setLabelText(prompt);
  dialog->setTextEchoMode(QLineEdit::Normal);
  dialog->setTextValue(defaultText);
  PrepareDialog(*dialog, parent);
  const int accepted = dialog->exec();
  // A null pointer here means the dialog was destroyed during exec (with its parent), so its text
  // can no longer be read.
  if (!dialog) return std::nullopt;
  const QString text = dialog->textValue();
  delete dialog;
  if (accepted != QDialog::Accepted) return std::nullopt;
  return text;
}

FileDialogResult QtDialogService::fileDialog(QWidget* parent, const FileDialogRequest& r) {
  QFileDialog dlg(parent, r.title, r.initialDir, r.filter);
  // Choosing a folder overrides save, so a folder request always opens in open mode.
  dlg.setAcceptMode(r.save && !r.folder ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The request flags are checked in a fixed order: folder, then save, then multiSelect, then
  // mustExist. Example: save together with multiSelect gives a single AnyFile dialog.
  if (r.folder) {
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
  } else if (r.save) {
    dlg.setFileMode(QFileDialog::AnyFile);
  } else if (r.multiSelect) {
    dlg.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dlg.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  // overwritePrompt defaults to false, so a save dialog replaces an existing file without asking
  // unless the request opts in.
  if (r.save && !r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  if (!r.defaultExt.isEmpty() && !r.folder) dlg.setDefaultSuffix(r.defaultExt);
  if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
  FileDialogResult result;
  PrepareDialog(dlg, parent);
  // On cancel the result keeps accepted false and an empty file list.
  if (dlg.exec() == QDialog::Accepted) {
    result.accepted = true;
    result.files = dlg.selectedFiles();
  }
  return result;
}

int QtDialogService::popupMenu(QWidget* parent, const std::vector<MenuItem>& items, const QPoint& globalPos) {
  QMenu menu(parent);
  std::vector<QAction*> actions;
  for (const auto& item : items) {
    if (item.separator) {
      // Separators take a place in actions too, so each returned index matches the item's position
      // in items.
      actions.push_back(menu.addSeparator());
      continue;
    }
    QAction* a = menu.addAction(item.caption);
    // Only a checked item is made checkable, so an unchecked item shows no check mark at all.
    a->setCheckable(item.checked);
    a->setChecked(item.checked);
    a->setEnabled(item.enabled);
    actions.push_back(a);
  }
  // QMenu::exec returns null when the menu is dismissed, which matches no action and ends as -1.
  // Example: with items {Open, separator, Close}, choosing Close returns 2.
  QAction* chosen = menu.exec(globalPos);
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (actions[i] == chosen) return static_cast<int>(i);
  return -1;
}

MsgResult ScriptedDialogService::message(QWidget*, const QString& text, const QString& title, MsgButtons buttons,
                                         MsgIcon icon, std::optional<MsgResult> defaultButton) {
  // The title is recorded after TitleOrApp, so an empty title shows up in the record as the
  // application name.
  messages.push_back({text, TitleOrApp(title), buttons, icon, defaultButton});
  if (!messageAnswers.empty()) {
    MsgResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  // With the queue empty, Yes/No boxes answer No, Ok/Cancel boxes answer Cancel, and Ok boxes
  // answer Ok.
  switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::No;
    case MsgButtons::OkCancel: return MsgResult::Cancel;
    case MsgButtons::Ok: break;
  }
  return MsgResult::Ok;
}

std::optional<QString> ScriptedDialogService::inputBox(QWidget*, const QString& prompt, const QString& title,
                                                       const QString& defaultText) {
  inputs.push_back({prompt, TitleOrApp(title), defaultText});
  if (inputAnswers.empty()) return std::nullopt;
  std::optional<QString> r;
  // Swapping moves the queued answer out. A queued nullopt is returned as is, so the test sees a
  // cancelled input box.
  r.swap(inputAnswers.front());
  inputAnswers.pop_front();
  return r;
}

FileDialogResult ScriptedDialogService::fileDialog(QWidget*, const FileDialogRequest& request) {
  fileRequests.push_back(request);
  // An empty queue answers with a default FileDialogResult: not accepted and no files.
  if (fileAnswers.empty()) return {};
  auto r = fileAnswers.front();
  fileAnswers.pop_front();
  return r;
}

int ScriptedDialogService::popupMenu(QWidget*, const std::vector<MenuItem>& items, const QPoint&) {
  menus.push_back(items);
  if (menuAnswers.empty()) return -1;
  // The queued index is returned without being checked against the items.
  int r = menuAnswers.front();
  menuAnswers.pop_front();
  return r;
}

}  // namespace vq
