// What the other windows use of the data collector Info: one top-level
// window kept on top, showing the table that the analysis tools collect.
// The collector implements CollectorOperations; the shell's stand-in does
// until the real window registers itself (core/work_windows.h).
//
// A tool that starts a table sets CollectorTitle and CollectorHeads in the
// state, then calls ResetCollector(), which opens the collector when needed;
// its rows go through AppendToCollector() while the collector is open.
// Closing the collector ends the picking (EndCollectorPicking).
#pragma once

#include <string>

namespace vq::wb {

class CollectorOperations {
 public:
  virtual ~CollectorOperations() = default;
  // The text becomes the table's title line followed by its head line(s),
  // the caret at the end.
  virtual void ResetCollector() = 0;
  // Inserts `text` at the caret (behind a selection, which stays).
  virtual void AppendToCollector(const std::string& text) = 0;
};

// Loads the collector when needed and shows it, on top; returns it.
CollectorOperations* ShowInfo();
// Unloads the collector; its closing ends the picking.
void CloseInfo();
bool IsInfoLoaded();

// Opens the collector when needed and starts its table.
void ResetCollector();
// Appends to the table while the collector is open; nothing otherwise (its
// closing has ended the picking that produced the rows).
void AppendToCollector(const std::string& text);

// What closing the collector does, whatever builds it: the analysis window,
// when it is loaded, releases its tool buttons and deletes its gauges (an
// analysis window that is not loaded is not created for it); then no area of
// selection, no crack and no picking tool.
void EndCollectorPicking();

}  // namespace vq::wb
