/*
 * Two links to the workbench shell: one collects the release section into a fresh list, the other
 * saves the last folder, doing nothing when no configuration file is set and warning on failure.
 */
#include "jobs/shell_links.h"

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "dialog_service.h"

namespace vq::wb {

std::vector<std::string> ReleaseHeadLines() {
  std::vector<std::string> lines;
  WriteReleaseSection(lines);
  return lines;
}

void StoreLastDirInConfiguration(QWidget* parent) {
  const WorkbenchState& s = State();
  if (s.IniPath.empty()) return;
  std::string message;
  if (!StoreLastDir(&message))
    Dialogs().message(parent, QString::fromStdString(message), {}, MsgButtons::Ok, MsgIcon::Warning);
}

}  // namespace vq::wb
