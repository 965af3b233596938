// The workbench's main window: three buttons ("Input Data", "Manage Jobs",
// "Analyse"), the client area that holds every work window, two status lines
// and the splash window. Its start-up sets the state's defaults and reads the
// configuration file dazeve.ini from the start folder.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <string>

class QLabel;
class QMdiArea;
class QPushButton;

namespace vq::wb {

struct WorkbenchState;
class Pub;

// The help line of the first status line.
extern const char* const kHelpLine;
// Message when the configuration names no engine.
extern const char* const kExePathMessage;
// Question of the three buttons while a data input is open, and of the
// editor's close box while it holds work not written.
extern const char* const kEraseQuestion;

// [PATH] ExePath of the configuration file at `iniPath`, its separators made
// "/"; empty when the file or the key is missing or the value is empty.
std::string ReadExePath(const std::string& iniPath);

// Reads [PATH] LastDir and ExePath and [CLFSEC] CLF of `s.IniPath` into the
// state. False when the file or ExePath is missing (the caller ends).
bool ReadConfiguration(WorkbenchState& s);

class MDIForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit MDIForm1(QWidget* parent = nullptr);
  ~MDIForm1() override;

  // The start-up: state defaults, StartDir (the current folder),
  // configuration, help line, size and place, splash window. False when the
  // configuration names no engine: the message has been shown and the
  // program must end.
  bool Load();

  // What a click on button 0 "Input Data", 1 "Manage Jobs" or 2 "Analyse" does.
  void ClickCommand(int index);

  QPushButton* Command1(int index) const { return command1_.at(static_cast<std::size_t>(index)); }
  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Picture3() const { return picture3_; }
  QMdiArea* ClientMdi() const { return mdi_; }
  Pub* Splash() const { return pub_; }

  // The one main window (nullptr before it is built or after it is gone).
  static MDIForm1* Instance();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void LayoutClientArea();

  std::array<QPushButton*, 3> command1_{};
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* picture3_ = nullptr;
  // The release that ends a double click on the logo is not a click.
  bool logoDoubleClicked_ = false;
  QMdiArea* mdi_ = nullptr;
  Pub* pub_ = nullptr;
};

// The first status line (help texts and messages): " " followed by text.
void ShowStatus(const QString& text);
// The first status line says that a work is under way ("... please wait")
// for as long as this object lives: the text is shown when it is made (or
// by the work itself, Shown::ByTheWork), and taken away when the work ends,
// however it ends (done, refused, its window gone meanwhile), unless the
// line has been written since (the work's own result, a refusal, another
// window's message), which then stays.
class WaitStatus {
 public:
  enum class Shown { Now, ByTheWork };
  explicit WaitStatus(const QString& text, Shown shown = Shown::Now);
  ~WaitStatus();
  WaitStatus(const WaitStatus&) = delete;
  WaitStatus& operator=(const WaitStatus&) = delete;

 private:
  QString text_;
};
// The second status line (cursor read-outs): " " followed by text.
void ShowCursorStatus(const QString& text);
// The second status line emptied: a window that opens another picture or
// result shows nothing read out of the one before.
void ClearCursorStatus();
// Shows or hides the second status line (the editor and the analysis window
// show it while they are open).
void SetCursorStatusVisible(bool visible);
// The first status line keeps at least `lines` text lines (1 or 2) of room
// whatever its message: a work window whose layout must not follow its
// messages asks for two while it is open.
void SetStatusLineRoom(int lines);

// Shows the About box, modeless.
void ShowAboutBox();

}  // namespace vq::wb
