// Shared set-up of the window tests: a fresh workbench state in a temporary
// start folder, scripted dialogs, pictures on disk, and mouse helpers on the
// keyed tree.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/common_dialog.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "jobs/jobs_windows.h"
#include "jobs/keyed_tree.h"
#include "jobs/process_start.h"
#include "text_file_opener.h"
#include "window_doubles.h"

namespace jobs_test {

inline std::string ReadAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool WriteAll(const QString& path, const std::string& content) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size());
}

// An 8-bit grey picture with a simple pattern, written as BMP.
inline bool MakePicture(const QString& path, int w = 64, int h = 48, int shade = 0) {
  QImage img(w, h, QImage::Format_Grayscale8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.scanLine(y)[x] = static_cast<uchar>((x * 7 + y * 13 + shade * 40) % 256);
  return img.save(path, "BMP");
}

inline vq::FileDialogResult Chosen(const QStringList& files) { return vq::FileDialogResult{true, files}; }
inline vq::FileDialogResult Cancelled() { return vq::FileDialogResult{false, {}}; }

// Lets deferred work (a window closing itself) run.
inline void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

inline void ClickNode(vq::KeyedTree* tree, const QString& key, Qt::MouseButton button = Qt::LeftButton) {
  QPoint at = tree->nodeCentre(key);
  ASSERT_GE(at.y(), 0) << key.toStdString();
  QTest::mouseClick(tree->viewport(), button, {}, at);
}

// A drag with real mouse events: press on `from`, move in steps, release on
// `to` (`to` empty: on the empty space at the tree's bottom right).
// `highlightSeen` receives the drop highlight just before the release.
inline void MouseDrag(vq::KeyedTree* tree, const QString& from, const QString& to, QString* highlightSeen = nullptr) {
  QPoint a = tree->nodeCentre(from);
  QPoint b = to.isEmpty() ? QPoint(tree->viewport()->width() - 2, tree->viewport()->height() - 2) : tree->nodeCentre(to);
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, a);
  QTest::mouseMove(tree->viewport(), a + QPoint(0, 3));
  QTest::mouseMove(tree->viewport(), a + QPoint(0, 12));
  QTest::mouseMove(tree->viewport(), b);
  if (highlightSeen) *highlightSeen = tree->dropHighlight();
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, b);
}

inline void SaveScreenshot(QWidget* w, const QString& name) {
  QDir().mkpath(VQ_TEST_OUTPUT_DIR);
  w->grab().save(QString(VQ_TEST_OUTPUT_DIR) + "/" + name, "PNG");
}

class JobsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path();
    start_ = root_ + "/start";
    data_ = root_ + "/data";
    QDir().mkpath(start_);
    QDir().mkpath(data_);
    vq::wb::ResetState();
    vq::wb::WorkbenchState& s = vq::wb::State();
    vq::wb::SetStartupDefaults(s);
    s.StartDir = start_.toStdString();
    s.IniPath = (start_ + "/dazeve.ini").toStdString();
    s.LastDir = data_.toStdString();
    s.ExePath = "dazeve";
    vq::wb::RegisterJobsWindows();
    vq::wb::test::RegisterWindowDoubles();  // the editor that takes the set
    vq::SetTextFileOpener([this](const QString& path) {
      opened_ << path;
      return opens_;
    });
  }
  void TearDown() override {
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::InputData);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::JobQueue);
    vq::wb::CloseWorkWindow(vq::wb::WorkWindow::Editor);
    Settle();
    vq::wb::test::UnregisterWindowDoubles();
    vq::SetTextFileOpener({});
  }

  QString D(const QString& name) const { return data_ + "/" + name; }

  QTemporaryDir tmp_;
  QString root_, start_, data_;
  QStringList opened_;
  bool opens_ = true;  // false: no program takes the file
  vq::ScriptedDialogService dialogs_;
  vq::ScopedDialogService scoped_{&dialogs_};
};

}  // namespace jobs_test
