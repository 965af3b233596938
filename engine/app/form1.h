// The engine's window: the two picture views, the face, the progress bar, the
// log, the stop button and the About menu. It runs the batch once, 500 ms
// after it is shown, and implements the host the calculation talks to.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_host.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QToolButton;
class QAction;

namespace vq {
class PictureBox;
}

namespace dz {

struct JobSteps;

class Form1 : public QMainWindow, public EngineHost {
  Q_OBJECT
 public:
  // `args`: the jobs folder and the start folder.
  explicit Form1(std::vector<std::string> args, QWidget* parent = nullptr);
  ~Form1() override;

  // Called when the program is to end (after the final message, or when the
  // window is closed). The default quits the event loop.
  std::function<void()> exitProgram;
  // Log lines also go to standard output.
  bool echoLog = false;
  // Replaces the job steps (tests).
  void setJobSteps(const JobSteps& steps);
  // Shows the window at its design size, frame included, centred on the
  // screen and on its available area.
  void ShowCentred();

  // EngineHost
  void AppendLog(const std::string& line) override;
  void SetProgress(int percent) override;
  void SetSmiley(int face) override;
  void ShowReferencePicture(const GreyView& picture) override;
  void ShowDeformedPicture(const GreyView& picture) override;
  void MarkPattern(int x, int y, int size, bool good) override;
  void FlushMarks() override;
  bool StopFlag() const override { return stopFlag_; }
  void YieldToEvents() override;
  void ShowMessage(const std::string& text) override;
  void SetBusyPointer(bool busy) override;

  // Controls, for tests.
  vq::PictureBox* picRef() const { return picRef_; }
  vq::PictureBox* picRefTemp() const { return picRefTemp_; }
  QLabel* picDef() const { return picDef_; }
  QLabel* smiley() const { return smiley_; }
  int smileyFace() const { return face_; }
  QProgressBar* progressBar() const { return progress_; }
  QPlainTextEdit* text1() const { return text1_; }
  QToolButton* arret() const { return arret_; }
  QAction* aboutMnu() const { return aboutMnu_; }
  QTimer* timer1() const { return timer1_; }
  bool running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private slots:
  void onTimer();
  void onArret();
  void onAbout();

 private:
  // Shows the picture of PicRefTemp stretched over PicRef, whose scale then
  // is the picture's pixels.
  void ShowRefPicture();
  // Places the controls for a client area of w x h pixels: at the design
  // size (426 x 320) exactly as designed; a larger window gives the room to
  // the two views and the log, the stop button staying beside the log.
  void LayoutClient(int w, int h);
  // Draws the marks from `first` on into the reference view, with one
  // painter.
  void DrawMarks(std::size_t first);
  // The line of the caret, where the log was last written, whole in sight
  // again; the log's sideways scroll stays as it is.
  void ShowCaretLine();

  struct Mark {
    int x, y, size;
    bool good;
  };

 private:
  std::vector<std::string> args_;
  std::unique_ptr<JobSteps> steps_;
  vq::PictureBox* picRef_ = nullptr;
  vq::PictureBox* picRefTemp_ = nullptr;  // hidden, the full-size reference picture
  QLabel* picDef_ = nullptr;
  QLabel* smiley_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPlainTextEdit* text1_ = nullptr;
  QToolButton* arret_ = nullptr;
  QAction* aboutMnu_ = nullptr;
  QTimer* timer1_ = nullptr;
  QWidget* client_ = nullptr;
  // The marks of the current job (to draw them again when the view is
  // resized); those from `drawnMarks_` on are not drawn yet.
  std::vector<Mark> marks_;
  std::size_t drawnMarks_ = 0;
  int face_ = 1;
  bool stopFlag_ = false;
  bool running_ = false;
  bool closing_ = false;
  bool busy_ = false;
  bool ended_ = false;
  std::string startDir_;
};

}  // namespace dz
