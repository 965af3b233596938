// The shell's own windows for the registry: the parameters window, and
// small stand-ins for the windows that other areas of the workbench build
// (input data, job queue, editor, analysis window, data collector). A
// stand-in does what the shell relies on and nothing more.
#pragma once

#include <QWidget>

#include "core/area_form.h"
#include "core/work_windows.h"

class QListWidget;
class QPlainTextEdit;

namespace vq::wb {

QWidget* MakeStandIn(WorkWindow id);
Placement StandInPlacement(WorkWindow id);

// What closing the data collector does to the state, whatever builds it:
// no area of selection, no crack, no picking tool.
void DataCollectorUnloaded();

// Stand-in of the editor AreaForm: takes the set named by CurrentFile and lists it.
class AreaFormStandIn : public QWidget, public EditorOperations {
  Q_OBJECT
 public:
  AreaFormStandIn();
  ~AreaFormStandIn() override;
  void CreateRectArea() override;
  QListWidget* SetList() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
};

// Stand-in of the analysis window NewAnalyse: takes the chosen result or sequence file.
class NewAnalyseStandIn : public QWidget {
  Q_OBJECT
 public:
  NewAnalyseStandIn();
  QListWidget* SetList() const { return list_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QListWidget* list_ = nullptr;
};

// Stand-in of the data collector Info: shows the last table it received.
class InfoStandIn : public QWidget {
  Q_OBJECT
 public:
  InfoStandIn();
  ~InfoStandIn() override;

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
