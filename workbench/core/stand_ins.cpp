/*
 * Forwards the shell's calls to the analysis, collector and editor windows through the work-window
 * registry, and builds the shell's own windows for slots with no registered factory. Each
 * forwarding routine finds the window by its id and casts it to its operations interface, so it
 * does nothing when the window is not loaded or lacks that interface. InfoStandIn shows the
 * collector text kept in the state and ends collector picking when destroyed; MakeStandIn and
 * StandInPlacement tell the registry what to build and where to put it.
 */
#include "core/stand_ins.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/analysis_window.h"
#include "core/editor_operations.h"
#include "core/params_form.h"
#include "core/workbench_state.h"

namespace vq::wb {

// Runs whether or not the analysis window is loaded, so the picking counts and mode in the state
// are reset in every case.
void EndCollectorPicking() {
  if (AnalysisOperations* analysis = LoadedNewAnalyse()) {
    analysis->ReleasePickButtons();
    analysis->DeleteGauges();
  }
  WorkbenchState& s = State();
  s.NboxAOS = 0;
  s.FissureDefined = 0;
  s.PickMode = kNoPick;
}

void ShowNewAnalyse() { ShowWorkWindow(WorkWindow::Analysis); }

void CloseNewAnalyse() { CloseWorkWindow(WorkWindow::Analysis); }

bool IsNewAnalyseLoaded() { return IsWorkWindowLoaded(WorkWindow::Analysis); }

AnalysisOperations* LoadedNewAnalyse() {
  // A placeholder lacks the interface, so the cast gives null and callers treat it as not loaded.
  return dynamic_cast<AnalysisOperations*>(WorkWindowInstance(WorkWindow::Analysis));
}

// Loads and shows the collector when needed; the caller gets null when the window built lacks the
// interface.
CollectorOperations* ShowInfo() { return dynamic_cast<CollectorOperations*>(ShowWorkWindow(WorkWindow::DataCollector)); }

void CloseInfo() { CloseWorkWindow(WorkWindow::DataCollector); }

bool IsInfoLoaded() { return IsWorkWindowLoaded(WorkWindow::DataCollector); }

void ResetCollector() {
  if (CollectorOperations* collector = ShowInfo()) collector->ResetCollector();
}

void AppendToCollector(const std::string& text) {
  // Unlike ResetCollector, this never loads the collector: text sent while it is not loaded is
  // dropped.
  if (auto* collector = dynamic_cast<CollectorOperations*>(WorkWindowInstance(WorkWindow::DataCollector)))
    collector->AppendToCollector(text);
}

void ShowAreaForm() { ShowWorkWindow(WorkWindow::Editor); }

void CloseAreaForm() { CloseWorkWindow(WorkWindow::Editor); }

bool IsAreaFormLoaded() { return IsWorkWindowLoaded(WorkWindow::Editor); }

EditorOperations* LoadedAreaForm() { return dynamic_cast<EditorOperations*>(WorkWindowInstance(WorkWindow::Editor)); }

void CreateRectArea() {
  // Loads the editor without showing it.
  if (auto* editor = dynamic_cast<EditorOperations*>(LoadWorkWindow(WorkWindow::Editor))) editor->CreateRectArea();
}

// ---------------------------------------------------------------- Info

InfoStandIn::InfoStandIn() {
  setObjectName(QStringLiteral("Info"));
  setWindowTitle(QStringLiteral("Info"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  const WorkbenchState& s = State();
  // The text box opens with the head and body kept in the state, joined by a line end.
  text_->setPlainText(QString::fromStdString(s.CollectorHead + "\n" + s.CollectorBody));
  layout->addWidget(text_);
  resize(420, 300);
}

// CloseWorkWindow deletes the window, so closing the collector also ends picking.
InfoStandIn::~InfoStandIn() { EndCollectorPicking(); }

void InfoStandIn::ResetCollector() {
  const WorkbenchState& s = State();
  // A reset keeps only the title and column heads; the cursor goes to the end so appended text
  // follows them.
  text_->setPlainText(QString::fromStdString(s.CollectorTitle + s.CollectorHeads));
  text_->moveCursor(QTextCursor::End);
}

void InfoStandIn::AppendToCollector(const std::string& text) {
  QTextCursor cursor = text_->textCursor();
  // Behind the selection, which stays as it is.
  cursor.setPosition(cursor.selectionEnd());
  cursor.insertText(QString::fromStdString(text));
  text_->setTextCursor(cursor);
}

// ---------------------------------------------------------------- placeholders

PlaceholderWindow::PlaceholderWindow(const QString& caption, const QString& text, QSize size) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  layout->addWidget(label);
  // A fixed size, so the registry centres the placeholder at this size.
  setFixedSize(size);
}

QWidget* MakeStandIn(WorkWindow id) {
  switch (id) {
    case WorkWindow::InputData:
      return new PlaceholderWindow(QStringLiteral("Input data"),
                                   QStringLiteral("Picture sets are not available in this build."), QSize(731, 299));
    case WorkWindow::JobQueue:
      return new PlaceholderWindow(QStringLiteral("Manage Jobs"),
                                   QStringLiteral("The job queue is not available in this build."), QSize(640, 440));
    // The parameters window is built here in full; it has no placeholder.
    case WorkWindow::Parameters: return new Param();
    case WorkWindow::Analysis:
      return new PlaceholderWindow(QStringLiteral("Analyse"),
                                   QStringLiteral("The analysis of results is not available in this build."),
                                   QSize(640, 440));
    case WorkWindow::Editor:
      return new PlaceholderWindow(QStringLiteral("Editor"),
                                   QStringLiteral("The editor of data files is not available in this build."),
                                   QSize(640, 440));
    case WorkWindow::DataCollector: return new InfoStandIn();
    // Count marks the number of windows, not a window; null makes LoadWorkWindow load nothing.
    case WorkWindow::Count: break;
  }
  return nullptr;
}

Placement StandInPlacement(WorkWindow id) {
  switch (id) {
    case WorkWindow::Analysis:
    // Analysis and editor fill the client area; the collector stays on top as a window of its own;
    // all others are centred.
    case WorkWindow::Editor: return Placement::Fill;
    case WorkWindow::DataCollector: return Placement::TopLevel;
    default: return Placement::Centred;
  }
}

}  // namespace vq::wb
