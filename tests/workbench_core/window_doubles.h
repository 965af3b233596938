// Doubles of the editor and of the analysis window for the tests of the
// shell and of the job windows, which open those windows through the
// registry without the real ones: each takes the set named by CurrentFile
// and lists it, and serves its window's typed operations as the shell
// relies on them.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "core/analysis_window.h"
#include "core/editor_operations.h"
#include "core/main_form.h"
#include "core/params_form.h"
#include "core/sequence_file.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"

namespace vq::wb::test {

// The set named by CurrentFile into SeqFilePath, SeqFileName and SeqCount:
// the names of a sequence file as the one sequence reader gives them (none
// when it cannot be read or holds too many), any other file as the one entry.
inline void TakeCurrentSet() {
  WorkbenchState& s = State();
  if (!s.CurrentFile.ends_with("seq")) {
    s.SeqCount = 1;
    s.SeqFilePath[1] = s.CurrentFile;
    s.SeqFileName[1] = s.CurrentFileTitle;
    return;
  }
  const SequenceRead seq = ReadSequenceFile(s.CurrentFile, s.LastDir);
  s.SeqCount = static_cast<int32_t>(seq.names.size());
  for (std::size_t k = 0; k < seq.names.size(); ++k) {
    s.SeqFileName[k + 1] = seq.names[k];
    s.SeqFilePath[k + 1] = seq.paths[k];
  }
}

inline void FillSetList(QListWidget* list) {
  const WorkbenchState& s = State();
  list->clear();
  for (int k = 1; k <= s.SeqCount && k <= kMaxSeq; ++k)
    list->addItem(QString::fromStdString(s.SeqFilePath[static_cast<std::size_t>(k)]));
}

// The editor: takes the set (the data input is then the editor's) and lists it.
class AreaFormDouble : public QWidget, public EditorOperations {
 public:
  AreaFormDouble() {
    setObjectName(QStringLiteral("AreaForm"));
    WorkbenchState& s = State();
    s.DataInputActive = -1;
    s.NbColorLevels = 100;
    s.PicRefPath.clear();
    s.PicDefPath.clear();
    SetCursorStatusVisible(true);
    setWindowTitle(s.CurrentFileTitle.empty() ? QStringLiteral("Editor") : QString::fromStdString(s.CurrentFileTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Data files of the set:"), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
    TakeCurrentSet();
    FillSetList(list_);
  }
  ~AreaFormDouble() override { SetCursorStatusVisible(false); }
  // The grid needs the pictures; the parameters go back into the state.
  void CreateRectArea() override { ParamsFromForm(); }
  bool WorkUnderWay() const override { return false; }
  QListWidget* SetList() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
};

// The analysis window: takes the chosen result or sequence file and lists
// it; a load names the file it would read.
class NewAnalyseDouble : public QWidget, public AnalysisOperations {
 public:
  NewAnalyseDouble() {
    setObjectName(QStringLiteral("NewAnalyse"));
    WorkbenchState& s = State();
    s.AxisAngle = 0.0;
    s.InitialConfig = -1;
    s.OnInitialPicture = -1;
    s.PickMode = kNoPick;
    s.DisplayCode = 2;
    s.NbColorLevels = 100;
    setWindowTitle(s.CurrentFileTitle.empty() ? QStringLiteral("Analyse") : QString::fromStdString(s.CurrentFileTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Result files:"), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
    TakeCurrentSet();
    FillSetList(list_);
    SetCursorStatusVisible(true);
  }
  QListWidget* SetList() const { return list_; }

  // DataFilePath := the file's path; false outside the set.
  bool LecRes(int32_t fileIndex, int16_t) override {
    WorkbenchState& s = State();
    if (fileIndex < 1 || fileIndex > s.SeqCount || fileIndex > kMaxSeq) return false;
    s.DataFilePath = s.SeqFilePath[static_cast<std::size_t>(fileIndex)];
    return true;
  }
  void PicAnaRefresh() override { ++refreshCount_; }
  void PickEnabled() override { pickEnabled_ = true; }
  void PickDisabled() override { pickEnabled_ = false; }
  void ReleasePickButtons() override {}
  void DeleteGauges() override {}

  int RefreshCount() const { return refreshCount_; }
  bool PickingEnabled() const { return pickEnabled_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    State().ResizeBusy = -1;
    QWidget::resizeEvent(event);
    State().ResizeBusy = 0;
  }

 private:
  QListWidget* list_ = nullptr;
  int refreshCount_ = 0;
  bool pickEnabled_ = true;
};

// Both doubles in the registry, where the program registers the real windows.
inline void RegisterWindowDoubles() {
  RegisterWorkWindow(WorkWindow::Editor, [] { return new AreaFormDouble(); }, Placement::Fill);
  RegisterWorkWindow(WorkWindow::Analysis, [] { return new NewAnalyseDouble(); }, Placement::Fill);
}
inline void UnregisterWindowDoubles() {
  UnregisterWorkWindow(WorkWindow::Editor);
  UnregisterWorkWindow(WorkWindow::Analysis);
}

}  // namespace vq::wb::test
