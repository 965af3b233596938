// Every message box, input box, file dialog and popup menu of the system goes
// through one service. The real service shows modal Qt dialogs; tests install
// a ScriptedDialogService that answers from a script and records what was asked.
#pragma once

#include <QPoint>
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
  // An empty title means the program's own name.
  virtual MsgResult message(QWidget* parent, const QString& text, const QString& title = {},
                            MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) = 0;
  // nullopt when cancelled.
  virtual std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                          const QString& defaultText) = 0;
  virtual FileDialogResult fileDialog(QWidget* parent, const FileDialogRequest& request) = 0;
  // Index of the chosen item, -1 when the menu was dismissed.
  virtual int popupMenu(QWidget* parent, const std::vector<MenuItem>& items, const QPoint& globalPos) = 0;
};

// The service in force (the real one unless a test installed another).
DialogService& Dialogs();
// Installs `service` (not owned); nullptr goes back to the real service.
void SetDialogService(DialogService* service);

class QtDialogService : public DialogService {
 public:
  MsgResult message(QWidget* parent, const QString& text, const QString& title, MsgButtons buttons,
                    MsgIcon icon) override;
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

  MsgResult message(QWidget* parent, const QString& text, const QString& title, MsgButtons buttons,
                    MsgIcon icon) override;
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
