#include "core/stand_ins.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>
#include <filesystem>

#include "core/analysis_window.h"
#include "core/editor_operations.h"
#include "core/main_form.h"
#include "core/params_form.h"
#include "core/workbench_state.h"
#include "data_file_text.h"
#include "dialog_service.h"
#include "core/sequence_file.h"
#include "profile.h"
#include "text_file.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

bool EndsWithSeq(const std::string& file) {
  return file.size() >= 3 && file.compare(file.size() - 3, 3, "seq") == 0;
}

}  // namespace

bool ReadCurrentSet() {
  WorkbenchState& s = State();
  const std::string file = s.CurrentFile;
  if (!EndsWithSeq(file)) {
    s.SeqCount = 1;
    s.SeqFilePath[1] = file;
    s.SeqFileName[1] = s.CurrentFileTitle;
    return true;
  }
  const SequenceRead seq = ReadSequenceFile(file, s.LastDir);
  if (!seq.opened || seq.overCapacity) {
    s.SeqCount = 0;
    const QString path = QString::fromStdString(file);
    Dialogs().message(nullptr, seq.opened ? QStringLiteral("The sequence file %1 names more than %2 files: it cannot be opened.")
                                                .arg(path)
                                                .arg(kMaxSeq)
                                          : QStringLiteral("The sequence file %1 cannot be read.").arg(path));
    return false;
  }
  const int count = static_cast<int>(seq.names.size());
  for (int k = 1; k <= count; ++k) {
    s.SeqFileName[static_cast<std::size_t>(k)] = seq.names[static_cast<std::size_t>(k - 1)];
    s.SeqFilePath[static_cast<std::size_t>(k)] = seq.paths[static_cast<std::size_t>(k - 1)];
  }
  s.SeqCount = count;
  if (count > 1) {
    std::string first;
    int mode = 0;
    for (int k = 1; k <= count; ++k) {
      // The name as every reader of data files reads it: one longer than any
      // path refuses the set, as a sequence that cannot be read.
      const std::string& path = s.SeqFilePath[static_cast<std::size_t>(k)];
      Profile file;
      file.Load(path);
      const std::optional<std::string> picRef = FindDataFileText(file, "PICTURES", "PicRef");
      if (const std::string why = TooLongDataFileText("PICTURES", "PicRef", picRef); !why.empty()) {
        s.SeqCount = 0;
        Dialogs().message(nullptr, QString::fromStdString(RefusedDataFileText("data file", path, why)));
        return false;
      }
      if (k == 1) first = picRef.value_or("");
      else if (picRef.value_or("") != first) mode = 1;
    }
    s.SequenceMode = mode;
  }
  return true;
}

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
  return dynamic_cast<AnalysisOperations*>(WorkWindowInstance(WorkWindow::Analysis));
}

CollectorOperations* ShowInfo() { return dynamic_cast<CollectorOperations*>(ShowWorkWindow(WorkWindow::DataCollector)); }

void CloseInfo() { CloseWorkWindow(WorkWindow::DataCollector); }

bool IsInfoLoaded() { return IsWorkWindowLoaded(WorkWindow::DataCollector); }

void ResetCollector() {
  if (CollectorOperations* collector = ShowInfo()) collector->ResetCollector();
}

void AppendToCollector(const std::string& text) {
  if (auto* collector = dynamic_cast<CollectorOperations*>(WorkWindowInstance(WorkWindow::DataCollector)))
    collector->AppendToCollector(text);
}

void ShowAreaForm() { ShowWorkWindow(WorkWindow::Editor); }

void CloseAreaForm() { CloseWorkWindow(WorkWindow::Editor); }

bool IsAreaFormLoaded() { return IsWorkWindowLoaded(WorkWindow::Editor); }

EditorOperations* LoadedAreaForm() { return dynamic_cast<EditorOperations*>(WorkWindowInstance(WorkWindow::Editor)); }

void CreateRectArea() {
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
  text_->setPlainText(QString::fromStdString(s.CollectorHead + "\n" + s.CollectorBody));
  layout->addWidget(text_);
  resize(420, 300);
}

InfoStandIn::~InfoStandIn() { EndCollectorPicking(); }

void InfoStandIn::ResetCollector() {
  const WorkbenchState& s = State();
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
    case WorkWindow::Count: break;
  }
  return nullptr;
}

Placement StandInPlacement(WorkWindow id) {
  switch (id) {
    case WorkWindow::Analysis:
    case WorkWindow::Editor: return Placement::Fill;
    case WorkWindow::DataCollector: return Placement::TopLevel;
    default: return Placement::Centred;
  }
}

}  // namespace vq::wb
