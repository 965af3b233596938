// The shell's own windows for the registry: the parameters window, a small
// stand-in of the data collector, and placeholders for the windows that
// other areas of the workbench build (input data, job queue, editor,
// analysis window) while none is registered. A stand-in does what the shell
// relies on and nothing more.
#pragma once

#include <QWidget>

#include "core/data_collector.h"
#include "core/work_windows.h"

class QPlainTextEdit;

namespace vq::wb {

QWidget* MakeStandIn(WorkWindow id);
Placement StandInPlacement(WorkWindow id);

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
