// The three finite-element exports of the picture's "File" menu: the save
// dialog proposes the displayed result's name with the format's extension,
// and the chosen file is written whole or not at all; a file that could not
// be written is said in a message, and a cancelled dialog writes nothing.
#include <QString>
#include <functional>
#include <string>

#include "busy_operation.h"
#include "core/common_dialog.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "results/analysis_works.h"
#include "results/new_analyse.h"
#include "tools/abaqus_input_deck.h"
#include "tools/analysis_tools.h"
#include "tools/clean_result_file.h"
#include "tools/universal_result_file.h"

namespace vq::wb {

namespace {

struct ExportKind {
  const char* title;
  const char* filter;
  const char* extension;
  std::function<bool(const std::string& path, std::string* error)> write;
};

// The path of the displayed result without its last three characters (its
// extension, for a name ending in ".res") followed by `extension`.
QString ProposedExportName(const WorkbenchState& s, const char* extension) {
  std::string path;
  if (s.StepIndex >= 1 && s.StepIndex <= kMaxSeq) path = s.SeqFilePath[static_cast<std::size_t>(s.StepIndex)];
  path.resize(path.size() >= 3 ? path.size() - 3 : 0);
  return QString::fromStdString(path + extension);
}

void RunExport(QWidget* window, const ExportKind& kind) {
  const WorkbenchState& s = State();
  CommonDialog& d = CMD1();
  d.InitDir = QString::fromStdString(s.LastDir);
  d.Flags = CommonDialog::kExplorer | CommonDialog::kOverwritePrompt | CommonDialog::kNoChangeDir |
            CommonDialog::kAllowMultiSelect;
  d.FileName.clear();
  d.DefaultExt = QString::fromLatin1(kind.extension);
  d.Filter = QString::fromLatin1(kind.filter);
  d.DialogTitle = QString::fromLatin1(kind.title);
  d.FileName = ProposedExportName(s, kind.extension);
  d.CancelError = true;
  if (!d.ShowSave() || d.Cancelled) return;  // cancelled: nothing is written

  const std::string path = d.FileName.toStdString();
  vq::BusyOperation busy(window, kExportWork);
  if (!busy.entered()) return;
  std::string error;
  if (!kind.write(path, &error))
    vq::Dialogs().message(window, QStringLiteral("The file %1 could not be written:\n%2")
                                      .arg(d.FileName, QString::fromStdString(error)),
                          {}, vq::MsgButtons::Ok, vq::MsgIcon::Critical);
}

}  // namespace

void AnalysisTools::OnSCFMnuClick() {
  RunExport(&form_, {"Write clean result file", "Data|*.cfr", "cfr", vq::tools::ExportCleanFile});
}

void AnalysisTools::OnSUFMnuClick() {
  RunExport(&form_, {"Write Universal result file", "Universal|*.unv", "unv",
                     [](const std::string& path, std::string* error) {
                       return vq::tools::ExportUniversalFile(path, error);
                     }});
}

void AnalysisTools::OnSAFMnuClick() {
  RunExport(&form_, {"Write Abaqus input file", "Abaqus input file|*.inp", "inp", vq::tools::ExportAbaqusDeck});
}

}  // namespace vq::wb
