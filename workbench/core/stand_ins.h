// The shell's own windows for the registry: the parameters window, and
// small stand-ins for the windows that other areas of the workbench build
// (input data, job queue, editor, analysis window, data collector). A
// stand-in does what the shell relies on and nothing more.
#pragma once

#include <QWidget>

#include "core/analysis_window.h"
#include "core/area_form.h"
#include "core/data_collector.h"
#include "core/work_windows.h"

class QListWidget;
class QPlainTextEdit;

namespace vq::wb {

QWidget* MakeStandIn(WorkWindow id);
Placement StandInPlacement(WorkWindow id);

// Stand-in of the editor AreaForm: takes the set named by CurrentFile and lists it.
class AreaFormStandIn : public QWidget, public EditorOperations {
  Q_OBJECT
 public:
  AreaFormStandIn();
  ~AreaFormStandIn() override;
  void CreateRectArea() override;
  QListWidget* SetList() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
};

// Stand-in of the analysis window NewAnalyse: takes the chosen result or
// sequence file and lists it; a load names the file it would read.
class NewAnalyseStandIn : public QWidget, public AnalysisOperations {
  Q_OBJECT
 public:
  NewAnalyseStandIn();
  QListWidget* SetList() const { return list_; }

  // DataFilePath := the file's path; false outside the set.
  bool LecRes(int32_t fileIndex, int16_t keepView) override;
  void PicAnaRefresh() override { ++refreshCount_; }
  void PickEnabled() override { pickEnabled_ = true; }
  void PickDisabled() override { pickEnabled_ = false; }
  void ReleasePickButtons() override {}
  void DeleteGauges() override {}

  int RefreshCount() const { return refreshCount_; }
  bool PickingEnabled() const { return pickEnabled_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QListWidget* list_ = nullptr;
  int refreshCount_ = 0;
  bool pickEnabled_ = true;
};

// Stand-in of the data collector Info: a text box that takes the tables.
class InfoStandIn : public QWidget, public CollectorOperations {
  Q_OBJECT
 public:
  InfoStandIn();
  ~InfoStandIn() override;

  void ResetCollector() override;
  void AppendToCollector(const std::string& text) override;
  QPlainTextEdit* DataText() const { return text_; }

 private:
  QPlainTextEdit* text_ = nullptr;
};

// Stand-in of a work window not yet built in this program.
class PlaceholderWindow : public QWidget {
  Q_OBJECT
 public:
  PlaceholderWindow(const QString& caption, const QString& text, QSize size);
};

}  // namespace vq::wb
