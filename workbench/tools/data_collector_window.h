// The data collector Info: a window of its own, kept on top, showing the
// table that the analysis tools collect. The user copies the table to the
// clipboard, erases it, or closes the window, which ends the picking.
//
// Kept on top, it must never hide what the user clicks next: it opens clear
// of the main window's buttons and of the analysis toolbar, and, once the
// user has moved it, where the user last left it in this session.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>

#include "core/data_collector.h"

class QPlainTextEdit;
class QPushButton;

namespace vq::wb {

// Where a collector frame of `size` opens on `screen` (screen coordinates):
// beside the main window's frame `mainFrame` when the screen has room there
// (below, above, right or left of it, in that order), else over the main
// window's lower part, its bottom at `lowest` (above the colour scale or
// the status bar). Its top never lies above `clearBottom`, the lower edge
// of the band of buttons and toolbars at the top of the main window, and
// its size stays as it is, even where the screen is too small for it.
QRect CollectorPlacement(QSize size, const QRect& screen, const QRect& mainFrame, int clearBottom, int lowest);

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
  // The place the user last left a collector in goes: the next one opens
  // clear of the buttons and toolbars again (a fresh start of the tools).
  static void ForgetUserPlace();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnFormLoad();
  void OnFormResize();
  // The frame's place at the first showing: where the user last left a
  // collector, or clear of the buttons and toolbars.
  QRect FirstPlace(QSize frame) const;

  static constexpr int kStripHeight = 27;
  QWidget* picture1_ = nullptr;
  std::array<QPushButton*, 2> command1_{};
  QPlainTextEdit* dataText_ = nullptr;
  bool loaded_ = false;
  QRect placed_;  // the frame as the first showing placed it

};

}  // namespace vq::wb
