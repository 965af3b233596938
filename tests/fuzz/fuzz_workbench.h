// For the harnesses of the workbench's plain-C++ readers that work on the
// shared state: a fresh state for every input, its folders in the fuzz
// folder, and a dialog service that answers every question at once without
// keeping anything (the state reports a failed allocation through it).
#pragma once

#include <new>
#include <optional>
#include <vector>

#include "core/workbench_state.h"
#include "dialog_service.h"
#include "fuzz_input.h"

namespace vqfuzz {

class QuietDialogs : public vq::DialogService {
 public:
  vq::MsgResult message(QWidget*, const QString&, const QString&, vq::MsgButtons, vq::MsgIcon,
                        std::optional<vq::MsgResult>) override {
    return vq::MsgResult::Ok;
  }
  std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  vq::FileDialogResult fileDialog(QWidget*, const vq::FileDialogRequest&) override { return {}; }
  int popupMenu(QWidget*, const std::vector<vq::MenuItem>&, const QPoint&) override { return -1; }
};

// Empties the one state where it lives: destroyed and built again in its own
// storage, it holds what a new instance holds. The state is a block of about
// 150 KB, which the sanitizer's allocator maps, faults in and unmaps anew on
// every allocation: emptied in place, an input costs a fraction of that.
// Every table the state owns is still freed and allocated again per input.
inline vq::wb::WorkbenchState& EmptyState() {
  vq::wb::WorkbenchState& s = vq::wb::State();
  s.~WorkbenchState();
  return *new (&s) vq::wb::WorkbenchState();
}

// The state as the program starts it, its folders the fuzz folder.
// Declare an EmptyStateAtEnd before it: the input then frees what it took.
inline vq::wb::WorkbenchState& FreshState() {
  static QuietDialogs dialogs;
  vq::SetDialogService(&dialogs);
  vq::wb::WorkbenchState& s = EmptyState();
  vq::wb::SetStartupDefaults(s);
  s.StartDir = Folder();
  s.LastDir = Folder();
  s.IniPath = Folder() + "/dazeve.ini";
  return s;
}

// Empties the state when the input is done, so that every input frees as
// many blocks as it takes (where the counts differ, libFuzzer runs the input
// again to look for a leak).
struct EmptyStateAtEnd {
  ~EmptyStateAtEnd() { EmptyState(); }
};

}  // namespace vqfuzz
