// Every message box, input box, file dialog and popup menu of the system goes
// through one service. The real service shows modal Qt dialogs; tests install
// a ScriptedDialogService that answers from a script and records what was asked.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace vq {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  QString title;
  QString filter;       // Qt filter text, e.g. "Pictures (*.bmp);;All files (*)"
  QString defaultExt;   // without the point
  QString initialDir;
  QString fileName;     // proposed name
  bool save = false;
  bool multiSelect = false;
  bool mustExist = true;
  bool overwritePrompt = false;  // save: ask before an existing file is replaced
  bool folder = false;           // choose a folder (files = that folder)
};

struct FileDialogResult {
  bool accepted = false;
  QStringList files;  // absolute paths, in the order the user gave them
};

struct MenuItem {
  QString caption;
  bool checked = false;
  bool enabled = true;
  bool separator = false;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // An empty title means the program's own name. `defaultButton` is the
  // button that Enter presses (the first one when not given); Escape
  // presses Cancel, or No where there is no Cancel.
  virtual MsgResult message(QWidget* parent, const QString& text, const QString& title = {},
                            MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                            std::optional<MsgResult> defaultButton = std::nullopt) = 0;
  // nullopt when cancelled.
  virtual std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                          const QString& defaultText) = 0;
  virtual FileDialogResult fileDialog(QWidget* parent, const FileDialogRequest& request) = 0;
  // Index of the chosen item, -1 when the menu was dismissed.
  virtual int popupMenu(QWidget* parent, const std::vector<MenuItem>& items, const QPoint& globalPos) = 0;
};

// The service in force (the real one unless a test installed another).
DialogService& Dialogs();

// Where the real service opens its dialogs. A dialog opens above every
// window of the program, a kept-on-top one included (the data collector):
// it is kept on top itself while such a window shows. A program whose
// messages wait for the user while another program may be in front (the
// engine) has its dialogs kept above every window of the desktop.
void KeepDialogsAboveAllWindows(bool above);
// While one lives, the real service opens its dialogs clear of `room`
// (screen coordinates, frame included): another program's window whose
// message the user must see beside them.
class DialogsKeepClearOf {
 public:
  explicit DialogsKeepClearOf(const QRect& room);
  ~DialogsKeepClearOf();
  DialogsKeepClearOf(const DialogsKeepClearOf&) = delete;
  DialogsKeepClearOf& operator=(const DialogsKeepClearOf&) = delete;

 private:
  QRect previous_;
};
// Installs `service` (not owned); nullptr goes back to the real service.
void SetDialogService(DialogService* service);

class QtDialogService : public DialogService {
 public:
  MsgResult message(QWidget* parent, const QString& text, const QString& title = {},
                    MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                    std::optional<MsgResult> defaultButton = std::nullopt) override;
  std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                  const QString& defaultText) override;
  FileDialogResult fileDialog(QWidget* parent, const FileDialogRequest& request) override;
  int popupMenu(QWidget* parent, const std::vector<MenuItem>& items, const QPoint& globalPos) override;
};

// Answers from queues filled by a test; records every request. An empty
// queue gives the neutral answer (OK / first default button, cancel,
// dismissed menu) so that no test can block on a dialog.
class ScriptedDialogService : public DialogService {
 public:
  struct MessageRecord {
    QString text, title;
    MsgButtons buttons;
    MsgIcon icon;
    std::optional<MsgResult> defaultButton;
  };
  struct InputRecord {
    QString prompt, title, defaultText;
  };

  std::deque<MsgResult> messageAnswers;
  std::deque<std::optional<QString>> inputAnswers;
  std::deque<FileDialogResult> fileAnswers;
  std::deque<int> menuAnswers;

  std::vector<MessageRecord> messages;
  std::vector<InputRecord> inputs;
  std::vector<FileDialogRequest> fileRequests;
  std::vector<std::vector<MenuItem>> menus;

  MsgResult message(QWidget* parent, const QString& text, const QString& title = {},
                    MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                    std::optional<MsgResult> defaultButton = std::nullopt) override;
  std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                  const QString& defaultText) override;
  FileDialogResult fileDialog(QWidget* parent, const FileDialogRequest& request) override;
  int popupMenu(QWidget* parent, const std::vector<MenuItem>& items, const QPoint& globalPos) override;
};

// Installs a service for the lifetime of a scope (tests).
class ScopedDialogService {
 public:
  explicit ScopedDialogService(DialogService* s) { SetDialogService(s); }
  ~ScopedDialogService() { SetDialogService(nullptr); }
  ScopedDialogService(const ScopedDialogService&) = delete;
  ScopedDialogService& operator=(const ScopedDialogService&) = delete;
};

}  // namespace vq
