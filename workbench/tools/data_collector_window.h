// The data collector Info: a window of its own, kept on top, showing the
// table that the analysis tools collect. The user copies the table to the
// clipboard, erases it, or closes the window, which ends the picking.
//
// Kept on top, it must never hide what the user clicks next: it opens on
// the screen, clear of the main window's buttons and of the analysis
// toolbar, where it hides the least of the field picture, and, once the
// user has moved it, where the user last left it in this session; and it
// moves off the bars of minimised windows, by which they are shown again.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <vector>

#include "core/data_collector.h"

class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vq::wb {

// Where a collector frame of `size` opens on `screen` (screen coordinates).
// It is never wider than the screen, and never higher than the room
// between `clearBottom`, the lower edge of the band of buttons and toolbars
// at the top of the main window, and the screen's bottom (down to
// kCollectorLeastHeight). It opens beside the main window's frame
// `mainFrame` when the screen has room there (below, above, right or left
// of it, in that order); else over the main window, never above
// `clearBottom`, where it hides the least of `picture`, the part of the
// picture that shows on the screen: at its full size, or lower in the room
// below or above the picture while that room still holds
// kCollectorLeastHeight. Among places that hide as much, one whose bottom
// stays above `lowest` (the colour scale, or the status bar) wins, then the
// higher one, then the one nearest its usual place (its bottom at `lowest`,
// its left at the main window's).
inline constexpr int kCollectorLeastHeight = 120;
QRect CollectorPlacement(QSize size, const QRect& screen, const QRect& mainFrame, int clearBottom, int lowest,
                         const QRect& picture = {});

// Where a collector frame whose own place is `place` (where it opened, or
// where the user last moved or sized it) stands so that it hides none of
// `bars`, the bars of the minimised windows of the main window's client
// area, by which the user shows them again (screen coordinates). Where its
// own place hides none (no bar left among them) it stands there. Else,
// keeping its left, its bottom goes just above the highest bar within its
// width, as long as it stays on `screen` below `clearBottom` (the band of
// buttons and toolbars), lower down to kCollectorLeastHeight; else it
// stands just right of the bars, or just below them, where the screen has
// room; else at its own place.
QRect CollectorClearOfBars(const QRect& place, const std::vector<QRect>& bars, const QRect& screen, int clearBottom);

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
  // Kept on top, the collector hides no minimised window's bar: it stands
  // where CollectorClearOfBars puts it from its own place, off the bars,
  // and back at its own place once no bar needs the room, when it opens,
  // when a window of the client area is minimised or shown again, and when
  // the client area changes size (its bars are laid out again).
  void KeepClearOfMinimisedBars();
  // Follows the frames of the client area, present and to come, for the
  // above.
  void WatchClientFrames();
  bool eventFilter(QObject* watched, QEvent* event) override;

  static constexpr int kStripHeight = 27;
  QWidget* picture1_ = nullptr;
  std::array<QPushButton*, 2> command1_{};
  QPlainTextEdit* dataText_ = nullptr;
  bool loaded_ = false;
  QRect placed_;  // the frame as the collector last placed itself
  QRect ownPlace_;  // where it opened, or where the user last left it
  QTimer* clearTimer_ = nullptr;  // a look at the minimised bars is due

};

}  // namespace vq::wb
