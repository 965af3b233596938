// The data collector Info: a window of its own, kept on top, showing the
// table that the analysis tools collect. The user copies the table to the
// clipboard, erases it, or closes the window, which ends the picking.
#pragma once

#include <QWidget>
#include <array>

#include "core/data_collector.h"

class QPlainTextEdit;
class QPushButton;

namespace vq::wb {

class Info : public QWidget, public CollectorOperations {
  Q_OBJECT
 public:
  // Built empty; the first showing places it (OnFormLoad).
  Info();
  // Whatever closes the collector ends the picking (OnFormUnload).
  ~Info() override;

  // The text becomes the title and the heads of the current table.
  void ResetCollector() override;
  // Rows go at the end of the table wherever the user left the caret or a
  // selection, which keeps its text; the caret follows the new row.
  void AppendToCollector(const std::string& text) override;

  // 0 "Paste to clipboard": the whole text, lines ending with CR LF, goes to
  // the clipboard and the table starts again from its title and heads;
  // 1 "Erase all data": the table starts again.
  void OnCommand1Click(int index);

  QPlainTextEdit* DataText() const { return dataText_; }
  QPushButton* Command1(int index) const { return command1_.at(static_cast<std::size_t>(index)); }
  // The collected text as the clipboard takes it (CR LF line ends).
  std::string Text() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnFormLoad();
  void OnFormResize();

  static constexpr int kStripHeight = 27;
  QWidget* picture1_ = nullptr;
  std::array<QPushButton*, 2> command1_{};
  QPlainTextEdit* dataText_ = nullptr;
  bool loaded_ = false;
};

}  // namespace vq::wb
