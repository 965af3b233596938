// The editor as the workbench opens it: the main window started in the
// test's folder, the editor registered and shown in its client area on the
// chosen data file, the parameters window a child of the client area with
// its own frame. Helpers for the frame's close and minimise boxes and for a
// user action that arrives during a running work of a window.
#pragma once

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <functional>
#include <memory>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/params_form.h"
#include "editor/editor_windows.h"
#include "editor_window_fixture.h"
#include "title_bar_buttons.h"

namespace editor_test {

inline void ClickTitleBarButton(QWidget* window, QStyle::SubControl button) {
  vq::test::ClickTitleBarButton(qobject_cast<QMdiSubWindow*>(vq::wb::FrameOf(window)), button);
}

inline void ClickCloseBox(QWidget* window) { ClickTitleBarButton(window, QStyle::SC_TitleBarCloseButton); }
// The frame minimised with its own button; its window's work goes on.
inline void ClickMinimiseBox(QWidget* window) { ClickTitleBarButton(window, QStyle::SC_TitleBarMinButton); }
inline bool FrameMinimised(QWidget* window) {
  QWidget* frame = vq::wb::FrameOf(window);
  return frame && frame->isMinimized();
}
// The minimised frame shown again at its size.
inline void RestoreFrame(QWidget* window) {
  if (QWidget* frame = vq::wb::FrameOf(window)) frame->showNormal();
}

// Runs `action` once, from the event loop, as soon as `operation` of
// `window` is running: the user's action arrives during one of that work's
// own yields.
class DuringWork {
 public:
  DuringWork(QObject* window, const char* operation, std::function<void()> action)
      : DuringWork(
            window, [window = QPointer<QObject>(window), operation] {
              return window && vq::BusyOperation::IsRunning(window, operation);
            },
            std::move(action)) {}
  // Runs `action` once, as soon as `when` holds in the event loop.
  DuringWork(QObject* window, std::function<bool()> when, std::function<void()> action)
      : window_(window), when_(std::move(when)), action_(std::move(action)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (done_ || !window_ || !when_()) return;
      done_ = true;
      timer_.stop();
      action_();
    });
    timer_.start();
  }
  bool done() const { return done_; }

 private:
  QPointer<QObject> window_;
  std::function<bool()> when_;
  std::function<void()> action_;
  QTimer timer_;
  bool done_ = false;
};

class WorkbenchEditorTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    previousDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(d_)));
  }
  void TearDown() override {
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Analysis);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::DataCollector);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Parameters);
    vq::wb::UnregisterWorkWindow(vq::wb::WorkWindow::Editor);
    vq::wb::UnregisterWorkWindow(vq::wb::WorkWindow::Analysis);
    vq::wb::UnregisterWorkWindow(vq::wb::WorkWindow::DataCollector);
    main_.reset();
    QDir::setCurrent(previousDir_);
    EditorWindowTest::TearDown();
  }
  // The main window started in the test's folder, with `aoi` added to its
  // configuration file (the saved set names).
  void StartMainWindow(const std::string& aoi = {}) {
    ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/dazeve.ini",
                                    "[PATH]\r\nLastDir=" + d_ + "\r\nExePath=bin/dazeve\r\n" + aoi));
    main_ = std::make_unique<vq::wb::MDIForm1>();
    ASSERT_TRUE(main_->Load());
    main_->resize(1100, 800);
    main_->show();
    QCoreApplication::processEvents();
  }
  // The editor shown on a.don as the input-data window hands it over.
  vq::wb::AreaForm* ShowEditor(const std::string& file = "a.don") {
    vq::wb::RegisterEditorWindows();
    WorkbenchState& s = State();
    s.CurrentFile = d_ + "/" + file;
    s.CurrentFileTitle = file;
    s.LastDir = d_;
    ed_ = qobject_cast<vq::wb::AreaForm*>(vq::wb::ShowWorkWindow(vq::wb::WorkWindow::Editor));
    return ed_;
  }
  // "Parametre" on the editor's toolbar: the parameters window shown, editable.
  vq::wb::Param* ShowParameters() {
    MouseClick(*ed_->Toolbar1, "Parametre");
    vq::wb::Param* param = vq::wb::ParamWindow();
    EXPECT_TRUE(param && param->isVisible());
    return param;
  }
  static void TypeAndEnter(QLineEdit* field, const char* text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  static std::string ReadFile(const std::string& path) {
    std::string text;
    vq::ReadWholeFile(path, text, 1 << 20, nullptr);
    return text;
  }

  std::unique_ptr<vq::wb::MDIForm1> main_;
  QPointer<vq::wb::AreaForm> ed_;
  QString previousDir_;
};

}  // namespace editor_test
