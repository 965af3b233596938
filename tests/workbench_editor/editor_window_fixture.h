// The editor window opened on a data file as the input-data window hands it
// over, in a temporary folder with speckle pictures; helpers to wait for the
// event loop, to click toolbar buttons and to save screenshots.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "core/work_windows.h"
#include "editor/area_form.h"
#include "editor/editor_keys.h"
#include "editor_fixture.h"
#include "keyed_toolbar.h"
#include "speckle.h"
#include "text_file.h"

namespace editor_test {

using vq::wb::AreaForm;

// Lets the event loop run until `done` holds; false when it did not within
// `ms` milliseconds (a generous bound, not a measure of speed).
template <typename Done>
inline bool WaitFor(Done done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  return true;
}

inline void Save(QWidget* w, const char* name) {
  QDir().mkpath(VQ_TEST_OUTPUT_DIR);
  w->grab().save(QString(VQ_TEST_OUTPUT_DIR "/") + name);
}

// A real mouse click on a toolbar button's own widget.
inline void MouseClick(vq::KeyedToolBar& bar, const char* key) {
  QWidget* button = bar.widgetForAction(bar.button(key).action());
  ASSERT_NE(button, nullptr) << key;
  QTest::mouseClick(button, Qt::LeftButton);
}

// A folder with a speckle pair and one data file a.don naming it, chosen as
// the input-data window hands it over; the editor opened on it.
class EditorWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    d_ = dir_.path().toStdString();
    WorkbenchState& s = State();
    s.StartDir = d_;
    s.IniPath = d_ + "/dazeve.ini";
    ASSERT_TRUE(vq::WriteFileAtomic(s.IniPath, "[DAZEVE]\r\n"));
    s.LastDir = d_;
  }
  void TearDown() override {
    form_.reset();
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Parameters);  // no field values left for the next test
    EditorTest::TearDown();
  }
  void Pictures(int w, int h) {
    vqtest::SpecklePair pair = vqtest::MakeSpecklePair(w, h, 99, vqtest::Translation(5, 2));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/ref.bmp", pair.reference));
    ASSERT_TRUE(vqtest::WriteSpeckleBmp(d_ + "/def.bmp", pair.deformed));
  }
  void DataFile(const std::string& extra = {}) {
    ASSERT_TRUE(vq::WriteFileAtomic(d_ + "/a.don", "[PICTURES]\r\n  PicRef=ref.bmp\r\n  PicDef=def.bmp\r\n"
                                                   "[PARAMETERS]\r\n  LpatMin=16\r\n  LpatMax=16\r\n  Lgrid=10\r\n" +
                                                       extra));
    State().CurrentFile = d_ + "/a.don";
    State().CurrentFileTitle = "a.don";
  }
  // Opens the editor as the registry does, without waiting for the first load.
  void Open() {
    form_ = std::make_unique<AreaForm>(nullptr, VQ_BIN_DIR "/controls.ini");
    form_->OnFormLoad();
    form_->resize(1000, 720);
    form_->show();
    QCoreApplication::processEvents();
  }
  // Opens it and waits for data file 1.
  void OpenLoaded() {
    Open();
    ASSERT_TRUE(WaitFor([this] { return form_->FirstLoadCount == 1; }));
  }
  vq::KeyedToolBar& Bar1() { return *form_->Toolbar1; }
  vq::KeyedToolBar& Bar2() { return *form_->Toolbar2; }
  void Click(vq::KeyedToolBar& bar, const char* key) { bar.click(bar.indexOf(key)); }

  QTemporaryDir dir_;
  std::string d_;
  std::unique_ptr<AreaForm> form_;
};

// The outline lines of rectangle i of a data file, drawn as the editor draws
// it (five points, the first repeated).
inline std::string Rectangle(int i, int x1, int y1, int x2, int y2) {
  const std::string n = std::to_string(i);
  const int xs[] = {x1, x2, x2, x1, x1}, ys[] = {y1, y1, y2, y2, y1};
  std::string out = "  Nbox" + n + "=5\r\n";
  for (int j = 1; j <= 5; ++j) {
    const std::string ij = n + "-" + std::to_string(j);
    out += "  x" + ij + "=" + std::to_string(xs[j - 1]) + "\r\n  y" + ij + "=" + std::to_string(ys[j - 1]) + "\r\n";
  }
  return out;
}

// Two rectangles, each with a start point solved by the pair's shift (5, 2):
// reading the file builds the grid and runs the preview, which reaches every
// pattern.
inline const std::string kTwoAreasSolved = "[OUTLINES]\r\n  Number=2\r\n" + Rectangle(1, 20, 20, 110, 160) +
                                           Rectangle(2, 130, 20, 220, 160) +
                                           "[STARTPOINTS]\r\n  Number=2\r\n  x1=60\r\n  y1=80\r\n  du1=5\r\n  dv1=2\r\n"
                                           "  x2=170\r\n  y2=80\r\n  du2=5\r\n  dv2=2\r\n";

}  // namespace editor_test
