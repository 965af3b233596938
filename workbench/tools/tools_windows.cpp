#include "tools/tools_windows.h"

#include "core/work_windows.h"
#include "tools/data_collector_window.h"

namespace vq::wb {

void RegisterToolsWindows() {
  RegisterWorkWindow(WorkWindow::DataCollector, [] { return new Info(); }, Placement::TopLevel);
}

}  // namespace vq::wb
