// A toolbar of keyed image buttons, as the picture windows use them: slots
// added in order and numbered from 1, each found again by its position or by
// its key (compared exactly, letter case included), in one of five styles:
//
//   Button       a push button
//   Check        stays pressed until clicked again
//   ButtonGroup  one pressed at a time within a run of adjacent group buttons;
//                a click on the pressed one keeps it pressed, code may
//                release them all
//   Separator    a thin line
//   Placeholder  an empty space of a width in pixels that can hold a widget
//                (a list, a text box, a hint)
//
// Along a vertical toolbar a placeholder's width is its extent down the bar.
// Images come from the bar's image list (numbered from 1, drawn in code with
// DrawnIcon). A click on a button emits buttonClicked with its position and
// key; placeholders and separators never do.
//
//   KeyedToolBar* bar = new KeyedToolBar(Qt::Vertical, this);
//   bar->setImageList({DrawnIcon(24, drawSlider), ...});
//   bar->addPlaceholder({}, 20);
//   bar->addButton("slider", ToolStyle::ButtonGroup, 2, "Take a measure between two points");
//   bar->button("slider").setPressed(true);
//   bar->button(13).setEnabled(false);
#pragma once

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QToolBar>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QPainter;

namespace vq {

enum class ToolStyle { Button, Check, ButtonGroup, Separator, Placeholder };

// An icon of `size` x `size` pixels painted by `draw` on a transparent
// square (the painter has antialiasing on; the rectangle is the square).
QIcon DrawnIcon(int size, const std::function<void(QPainter&, const QRectF&)>& draw);
// A drawn icon holding `text` in bold inside a rounded frame of `colour`:
// enough to tell the buttons of a toolbar apart.
QIcon LetterIcon(int size, const QString& text, const QColor& colour, qreal penWidth);

class KeyedToolBar;

// One slot of a keyed toolbar, by position. A position that holds no slot
// reads as a disabled, hidden, released button without key, and ignores
// every change.
class ToolbarButton {
 public:
  ToolbarButton(KeyedToolBar* bar, int index) : bar_(bar), index_(index) {}

  bool exists() const;
  int index() const { return exists() ? index_ : 0; }
  QString key() const;
  ToolStyle style() const;

  bool enabled() const;
  void setEnabled(bool on);
  bool visible() const;
  void setVisible(bool on);
  // Check and group buttons: pressed (down) or released.
  bool pressed() const;
  void setPressed(bool on);
  QString toolTip() const;
  void setToolTip(const QString& text);
  QString description() const;
  void setDescription(const QString& text);
  int image() const;  // its number in the image list, 0 for none
  void setImage(int number);

  // Position and size in pixels within the toolbar (empty while the bar has
  // not been laid out or the slot is hidden).
  QRect rect() const;
  // A placeholder's extent along the bar, in pixels (0 for other styles).
  int placeholderWidth() const;
  // A placeholder's width made anew (a window fitting its bar to its height).
  void setPlaceholderWidth(int widthPixels);

  QAction* action() const;
  // The space of a placeholder, which holds its widget; nullptr otherwise.
  QWidget* placeholder() const;

 private:
  KeyedToolBar* bar_;
  int index_;
};

class KeyedToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit KeyedToolBar(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
  ~KeyedToolBar() override;

  // The images of the buttons, numbered from 1 in this order. Buttons added
  // before keep their numbers and take the new pictures.
  void setImageList(const std::vector<QIcon>& images);
  int imageCount() const { return static_cast<int>(images_.size()); }

  // Each returns the new slot's position (from 1). An empty key is allowed
  // (the slot is then found by position only); a key used twice finds the
  // first. The tool tip also becomes the description.
  int addButton(const QString& key, ToolStyle style, int image = 0, const QString& toolTip = {});
  int addSeparator(const QString& key = {});
  int addPlaceholder(const QString& key, int widthPixels);

  int count() const { return static_cast<int>(slots_.size()); }
  // Position of the first slot with that key; 0 when none (and for "").
  int indexOf(const QString& key) const;
  ToolbarButton button(int index) { return ToolbarButton(this, index); }
  // The first slot with that key. A key the bar does not hold is a fault of
  // the caller (a misspelt key would act on nothing, or wait on a button
  // that never comes): it throws std::out_of_range naming the key.
  ToolbarButton button(const QString& key);

  // Puts `widget` into placeholder `index`, sized to the placeholder's
  // space. The placeholder owns it from now on; a widget put there before is
  // deleted. False (and `widget` left alone) when `index` is not a
  // placeholder.
  bool setPlaceholderWidget(int index, QWidget* widget);
  // The widget put into a placeholder, nullptr when none.
  QWidget* placeholderWidget(int index) const;

  // A menu opened from a small arrow beside the button (for a slot that
  // serves several tools). The bar does not own the menu.
  void setButtonMenu(int index, QMenu* menu);

  // Releases every group button of the run that holds `index`.
  void releaseGroup(int index);

  // Emits buttonClicked as a click on that button does (nothing for a
  // disabled or hidden button, a placeholder or a separator).
  void click(int index);

 signals:
  void buttonClicked(int index, const QString& key);

 private:
  friend class ToolbarButton;
  struct Slot {
    QString key;
    ToolStyle style = ToolStyle::Button;
    QAction* action = nullptr;
    QWidget* space = nullptr;   // placeholders
    QWidget* content = nullptr; // the widget it holds
    int image = 0;
    int width = 0;
    QString description;
    QActionGroup* group = nullptr;
  };
  Slot* slotAt(int index);
  const Slot* slotAt(int index) const;
  void applyImage(Slot& slot);
  void fitPlaceholder(Slot& slot);
  void onTriggered(QAction* action);

  std::vector<Slot> slots_;
  std::vector<QIcon> images_;
};

}  // namespace vq
