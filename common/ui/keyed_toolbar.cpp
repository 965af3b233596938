/*
 * Builds a toolbar of slots kept in a vector that runs parallel to the toolbar's QActions,
 * numbered from 1 and found by position or key. ToolbarButton is a light handle of bar and
 * position: each accessor looks its slot up again through slotAt, so a handle to a missing
 * position reads defaults and ignores changes. Buttons take their icons from the bar's image list,
 * which setImageList can swap while buttons keep their numbers. Action triggers, from the user or
 * from click(), come back through onTriggered, which turns the action into a position and key for
 * buttonClicked.
 */
#include "keyed_toolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <stdexcept>

namespace vq {

QIcon DrawnIcon(int size, const std::function<void(QPainter&, const QRectF&)>& draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A null draw function leaves a blank transparent icon.
    if (draw) draw(p, QRectF(0, 0, size, size));
  }
  return QIcon(pixmap);
}

QIcon LetterIcon(int size, const QString& text, const QColor& colour, qreal penWidth) {
  return DrawnIcon(size, [text, colour, penWidth](QPainter& p, const QRectF& r) {
    p.setPen(QPen(colour, penWidth));
    // Inset by one pixel on each side so the frame's stroke is not cut at the edge of the square.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 3, 3);
    QFont f = p.font();
    // The letters are half the icon's height. Example: a 24-pixel icon gets 12-pixel text.
    f.setPixelSize(static_cast<int>(r.height() * 0.5));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, text);
  });
}

// ---------------------------------------------------------------- ToolbarButton

bool ToolbarButton::exists() const { return bar_ && bar_->slotAt(index_) != nullptr; }

QString ToolbarButton::key() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s ? s->key : QString();
}

ToolStyle ToolbarButton::style() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s ? s->style : ToolStyle::Button;
}

bool ToolbarButton::enabled() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s && s->action->isEnabled();
}

void ToolbarButton::setEnabled(bool on) {
  if (auto* s = bar_ ? bar_->slotAt(index_) : nullptr) s->action->setEnabled(on);
}

bool ToolbarButton::visible() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s && s->action->isVisible();
}

void ToolbarButton::setVisible(bool on) {
  if (auto* s = bar_ ? bar_->slotAt(index_) : nullptr) s->action->setVisible(on);
}

bool ToolbarButton::pressed() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s && s->action->isChecked();
}

void ToolbarButton::setPressed(bool on) {
  auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  // Plain Button slots are not checkable, so for them the call does nothing.
  if (s && s->action->isCheckable()) s->action->setChecked(on);
}

QString ToolbarButton::toolTip() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s ? s->action->toolTip() : QString();
}

void ToolbarButton::setToolTip(const QString& text) {
  if (auto* s = bar_ ? bar_->slotAt(index_) : nullptr) s->action->setToolTip(text);
}

QString ToolbarButton::description() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s ? s->description : QString();
}

void ToolbarButton::setDescription(const QString& text) {
  // The description is stored apart from the action, so changing the tool tip later does not
  // change it.
  if (auto* s = bar_ ? bar_->slotAt(index_) : nullptr) s->description = text;
}

int ToolbarButton::image() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s ? s->image : 0;
}

void ToolbarButton::setImage(int number) {
  if (auto* s = bar_ ? bar_->slotAt(index_) : nullptr) {
    s->image = number;
    // The icon is looked up again at once for the new number.
    bar_->applyImage(*s);
  }
}

QRect ToolbarButton::rect() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  // A hidden slot reports an empty rectangle, not its last geometry.
  if (!s || !s->action->isVisible()) return {};
  return bar_->actionGeometry(s->action);
}

int ToolbarButton::placeholderWidth() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s && s->style == ToolStyle::Placeholder ? s->width : 0;
}

void ToolbarButton::setPlaceholderWidth(int widthPixels) {
  auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  if (!s || s->style != ToolStyle::Placeholder) return;
  // A negative width becomes 0, the same as in addPlaceholder.
  s->width = std::max(0, widthPixels);
  bar_->fitPlaceholder(*s);
}

QAction* ToolbarButton::action() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s ? s->action : nullptr;
}

QWidget* ToolbarButton::placeholder() const {
  const auto* s = bar_ ? bar_->slotAt(index_) : nullptr;
  return s ? s->space : nullptr;
}

// ---------------------------------------------------------------- KeyedToolBar

KeyedToolBar::KeyedToolBar(Qt::Orientation orientation, QWidget* parent) : QToolBar(parent) {
  setOrientation(orientation);
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Each action the toolbar triggers is routed to onTriggered, which finds its slot.
  connect(this, &QToolBar::actionTriggered, this, &KeyedToolBar::onTriggered);
}

KeyedToolBar::~KeyedToolBar() = default;

KeyedToolBar::Slot* KeyedToolBar::slotAt(int index) {
  // Positions start at 1: 0, a negative number or anything beyond count() finds no slot.
  if (index < 1 || index > count()) return nullptr;
  return &slots_[static_cast<std::size_t>(index - 1)];
}

const KeyedToolBar::Slot* KeyedToolBar::slotAt(int index) const {
  if (index < 1 || index > count()) return nullptr;
  return &slots_[static_cast<std::size_t>(index - 1)];
}

void KeyedToolBar::setImageList(const std::vector<QIcon>& images) {
  images_ = images;
  // Slots that already exist are re-iconed, so a button's number now selects the new picture.
  for (Slot& s : slots_) applyImage(s);
}

void KeyedToolBar::applyImage(Slot& slot) {
  if (slot.style == ToolStyle::Separator || slot.style == ToolStyle::Placeholder) return;
  // A number outside 1..imageCount() gives an empty icon. Example: image 3 with two images loaded
  // shows none.
  const bool known = slot.image >= 1 && slot.image <= imageCount();
  slot.action->setIcon(known ? images_[static_cast<std::size_t>(slot.image - 1)] : QIcon());
}

int KeyedToolBar::addButton(const QString& key, ToolStyle style, int image, const QString& toolTip) {
  if (style == ToolStyle::Separator) return addSeparator(key);
  if (style == ToolStyle::Placeholder) return addPlaceholder(key, 0);
  Slot slot;
  slot.key = key;
  slot.style = style;
  slot.image = image;
  slot.description = toolTip;
  slot.action = addAction(QString());
  slot.action->setToolTip(toolTip);
  // Check and ButtonGroup slots are checkable. Plain buttons are not.
  slot.action->setCheckable(style != ToolStyle::Button);
  if (style == ToolStyle::ButtonGroup) {
    // A run of adjacent group buttons shares one group.
    const Slot* previous = slotAt(count());
    if (previous && previous->style == ToolStyle::ButtonGroup) {
      slot.group = previous->group;
    } else {
      slot.group = new QActionGroup(this);
      // Under the exclusive policy, clicking the button that is already pressed leaves it pressed.
      slot.group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    slot.group->addAction(slot.action);
  }
  applyImage(slot);
  slots_.push_back(slot);
  return count();
}

int KeyedToolBar::addSeparator(const QString& key) {
  Slot slot;
  slot.key = key;
  slot.style = ToolStyle::Separator;
  slot.action = QToolBar::addSeparator();
  slots_.push_back(slot);
  return count();
}

int KeyedToolBar::addPlaceholder(const QString& key, int widthPixels) {
  Slot slot;
  slot.key = key;
  slot.style = ToolStyle::Placeholder;
  slot.width = std::max(0, widthPixels);
  slot.space = new QWidget(this);
  // An empty key gets a name built from the slot's coming position. Example: the third slot
  // becomes "placeholder3".
  slot.space->setObjectName(key.isEmpty() ? QStringLiteral("placeholder%1").arg(count() + 1) : key);
  // A layout with no margins or spacing lets the content widget fill the space.
  auto* layout = new QHBoxLayout(slot.space);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fitPlaceholder(slot);
  slot.action = addWidget(slot.space);
  slots_.push_back(slot);
  return count();
}

void KeyedToolBar::fitPlaceholder(Slot& slot) {
  // The orientation is read at the time of the call: the width is fixed along the bar and the
  // space stretches across it.
  if (orientation() == Qt::Horizontal) {
    slot.space->setFixedWidth(slot.width);
    slot.space->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  } else {
    slot.space->setFixedHeight(slot.width);
    slot.space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
}

int KeyedToolBar::indexOf(const QString& key) const {
  if (key.isEmpty()) return 0;
  for (int i = 0; i < count(); ++i)
    if (slots_[static_cast<std::size_t>(i)].key == key) return i + 1;
  return 0;
}

ToolbarButton KeyedToolBar::button(const QString& key) {
  const int index = indexOf(key);
  if (index == 0) throw std::out_of_range("the toolbar holds no button with the key \"" + key.toStdString() + "\"");
  return ToolbarButton(this, index);
}

bool KeyedToolBar::setPlaceholderWidget(int index, QWidget* widget) {
  Slot* s = slotAt(index);
  if (!s || s->style != ToolStyle::Placeholder || !widget) return false;
  // Putting the same widget in again does not delete it. It is only added to the layout once more.
  if (s->content && s->content != widget) delete s->content;
  s->content = widget;
  s->space->layout()->addWidget(widget);
  widget->show();
  return true;
}

QWidget* KeyedToolBar::placeholderWidget(int index) const {
  const Slot* s = slotAt(index);
  return s ? s->content : nullptr;
}

void KeyedToolBar::setButtonMenu(int index, QMenu* menu) {
  Slot* s = slotAt(index);
  if (!s || s->style == ToolStyle::Separator || s->style == ToolStyle::Placeholder) return;
  s->action->setMenu(menu);
  if (auto* b = qobject_cast<QToolButton*>(widgetForAction(s->action)))
    b->setPopupMode(QToolButton::MenuButtonPopup);
}

void KeyedToolBar::releaseGroup(int index) {
  const Slot* s = slotAt(index);
  if (!s || !s->group) return;
  // Unchecks every action of the slot's group, so the whole run of adjacent group buttons is
  // released.
  for (QAction* a : s->group->actions()) a->setChecked(false);
}

void KeyedToolBar::click(int index) {
  Slot* s = slotAt(index);
  if (!s || s->style == ToolStyle::Separator || s->style == ToolStyle::Placeholder) return;
  if (!s->action->isEnabled() || !s->action->isVisible()) return;
  // trigger() goes through the same actionTriggered path as a real click and also toggles a
  // checkable button.
  s->action->trigger();
}

void KeyedToolBar::onTriggered(QAction* action) {
  // A linear search over the slots, since an action maps back to its slot only by comparing
  // pointers.
  for (int i = 0; i < count(); ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    if (s.action != action) continue;
    if (s.style == ToolStyle::Separator || s.style == ToolStyle::Placeholder) return;
    // The position is reported counted from 1, matching slotAt and indexOf.
    emit buttonClicked(i + 1, s.key);
    return;
  }
}

}  // namespace vq
