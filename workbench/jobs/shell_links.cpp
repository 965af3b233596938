#include "jobs/shell_links.h"

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "profile.h"

namespace vq::wb {

std::vector<std::string> ReleaseHeadLines() {
  std::vector<std::string> lines;
  WriteReleaseSection(lines);
  return lines;
}

void StoreLastDirInConfiguration(QWidget* parent) {
  const WorkbenchState& s = State();
  if (s.IniPath.empty()) return;
  std::string error;
  if (!WriteProfileString(s.IniPath, "PATH", "LastDir", s.LastDir, &error)) {
    Dialogs().message(parent, QString::fromStdString("Can't write the configuration file: " + error), {},
                      MsgButtons::Ok, MsgIcon::Warning);
  }
}

}  // namespace vq::wb
