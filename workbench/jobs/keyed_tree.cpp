/*
 * Keeps a key-to-item hash and a creation-order list beside QTreeWidget's own items, and stores
 * each node's key, tag and icon number in item data roles so that an item alone can give back its
 * key. Removal walks the subtree to drop every trace of each removed key before the items are
 * deleted. The mouse handlers build the in-widget drag from three steps: a press records the node
 * and position, a move past the start-drag distance begins the drag if the filter allows it, and a
 * left release drops it and emits dropped. Key presses are remembered so that only releases whose
 * press came here are reported.
 */
#include "jobs/keyed_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

#include "name_eliding.h"

namespace vq {

namespace {
// All three live on column 0 of each item; the icon number is kept so the picture can be looked up
// again when the image list changes.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kIconRole = Qt::UserRole + 2;
}  // namespace

// The widget's own drag, drop and editing are switched off, because dragging is done in the mouse
// handlers below.
KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setDragEnabled(false);
  setAcceptDrops(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  setUniformRowHeights(true);
  setIconSize(QSize(16, 16));
  header()->setStretchLastSection(true);
  // Nodes are files and paths: one too wide for the tree keeps both ends.
  setItemDelegate(new NameElidingDelegate(this));
}

// Looks up every existing node's picture again from its stored number, so the list may be set
// before or after nodes are added.
void KeyedTree::setImageList(const QList<QIcon>& icons) {
  images_ = icons;
  for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
    it.value()->setIcon(0, imageAt(it.value()->data(0, kIconRole).toInt()));
  }
}

// With 7 images, number 7 gives images_[6], while 0 (addNode's default) or 8 gives a null icon, so
// the node shows no picture.
QIcon KeyedTree::imageAt(int number) const {
  if (number < 1 || number > images_.size()) return {};
  return images_[number - 1];
}

QTreeWidgetItem* KeyedTree::item(const QString& key) const { return items_.value(key, nullptr); }

QString KeyedTree::keyOf(const QTreeWidgetItem* it) const {
  return it ? it->data(0, kKeyRole).toString() : QString();
}

// An empty key is refused because empty means "no node" in keyAt, parentKey and the drop
// highlight.
bool KeyedTree::addNode(const QString& parentKey, const QString& key, const QString& text, int icon) {
  if (key.isEmpty() || items_.contains(key)) return false;
  QTreeWidgetItem* parent = nullptr;
  if (!parentKey.isEmpty()) {
    parent = item(parentKey);
    if (!parent) return false;
  }
  auto* it = new QTreeWidgetItem();
  it->setText(0, text);
  it->setData(0, kKeyRole, key);
  it->setData(0, kTagRole, QString());
  it->setData(0, kIconRole, icon);
  it->setIcon(0, imageAt(icon));
  if (parent) {
    parent->addChild(it);
  } else {
    addTopLevelItem(it);
  }
  items_.insert(key, it);
  order_.push_back(key);
  return true;
}

// Children are handled first; every field that still names the removed key is cleared, and a drag
// of it is ended, so no state points at a deleted item.
void KeyedTree::forgetSubtree(QTreeWidgetItem* it) {
  for (int i = 0; i < it->childCount(); ++i) forgetSubtree(it->child(i));
  QString key = keyOf(it);
  items_.remove(key);
  order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
  if (dropHighlight_ == key) dropHighlight_.clear();
  if (dragKey_ == key) endDrag();
  if (pressKey_ == key) pressKey_.clear();
}

bool KeyedTree::removeNode(const QString& key) {
  QTreeWidgetItem* it = item(key);
  if (!it) return false;
  // This must come before the delete, while the items and their keys can still be read.
  forgetSubtree(it);
  delete it;  // takes its children with it and leaves its parent
  return true;
}

bool KeyedTree::exists(const QString& key) const { return items_.contains(key); }

QString KeyedTree::text(const QString& key) const {
  auto* it = item(key);
  return it ? it->text(0) : QString();
}

// Builds a style option for the row's present rectangle and asks the eliding delegate what it
// would paint; the result is empty for an unknown key or a delegate of another type.
QString KeyedTree::shownText(const QString& key) const {
  auto* it = item(key);
  auto* delegate = qobject_cast<NameElidingDelegate*>(itemDelegate());
  if (!it || !delegate) return {};
  const QModelIndex index = indexFromItem(it);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  return delegate->shownText(option, index);
}

void KeyedTree::setText(const QString& key, const QString& text) {
  if (auto* it = item(key)) it->setText(0, text);
}

QString KeyedTree::tag(const QString& key) const {
  auto* it = item(key);
  return it ? it->data(0, kTagRole).toString() : QString();
}

void KeyedTree::setTag(const QString& key, const QString& tag) {
  if (auto* it = item(key)) it->setData(0, kTagRole, tag);
}

// An unknown key gives 0, the same number that shows no picture.
int KeyedTree::icon(const QString& key) const {
  auto* it = item(key);
  return it ? it->data(0, kIconRole).toInt() : 0;
}

void KeyedTree::setIcon(const QString& key, int icon) {
  if (auto* it = item(key)) {
    it->setData(0, kIconRole, icon);
    it->setIcon(0, imageAt(icon));
  }
}

// A root node has no parent item, and keyOf gives empty for null.
QString KeyedTree::parentKey(const QString& key) const {
  auto* it = item(key);
  return it ? keyOf(it->parent()) : QString();
}

int KeyedTree::childCount(const QString& key) const {
  auto* it = item(key);
  return it ? it->childCount() : 0;
}

QStringList KeyedTree::childKeys(const QString& key) const {
  QStringList out;
  if (auto* it = item(key)) {
    for (int i = 0; i < it->childCount(); ++i) out << keyOf(it->child(i));
  }
  return out;
}

QStringList KeyedTree::keysInCreationOrder() const {
  QStringList out;
  for (const auto& k : order_) out << k;
  return out;
}

void KeyedTree::setExpanded(const QString& key, bool expanded) {
  if (auto* it = item(key)) it->setExpanded(expanded);
}

bool KeyedTree::isExpanded(const QString& key) const {
  auto* it = item(key);
  return it && it->isExpanded();
}

// Every ancestor up to the root is expanded first, because scrolling cannot reach a row inside a
// collapsed parent.
void KeyedTree::ensureVisible(const QString& key) {
  auto* it = item(key);
  if (!it) return;
  for (auto* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
  scrollToItem(it);
}

QString KeyedTree::keyAt(const QPoint& viewportPos) const {
  // itemAt accepts any point on the row, including the indentation.
  QTreeWidgetItem* it = itemAt(viewportPos);
  // The indentation and the expand mark in front of a node are not the node.
  if (!it || viewportPos.x() < visualItemRect(it).left()) return {};
  return keyOf(it);
}

// Unknown keys give (-1,-1). For example, with a row left edge of 40 and 16-pixel icons, x is 68
// unless the row's right edge is nearer.
QPoint KeyedTree::nodeCentre(const QString& key) {
  auto* it = item(key);
  if (!it) return {-1, -1};
  ensureVisible(key);
  QRect r = visualItemRect(it);
  // A point on the node's label, clear of the branch indicator.
  return QPoint(std::min(r.left() + iconSize().width() + 12, r.right()), r.center().y());
}

// Setting the same key again returns early. Clearing the roles restores the old node's default
// colours, and an empty or unknown key leaves no node highlighted.
void KeyedTree::setDropHighlight(const QString& key) {
  if (key == dropHighlight_) return;
  if (auto* old = item(dropHighlight_)) {
    old->setData(0, Qt::BackgroundRole, QVariant());
    old->setData(0, Qt::ForegroundRole, QVariant());
  }
  dropHighlight_.clear();
  if (auto* it = item(key)) {
    it->setData(0, Qt::BackgroundRole, palette().brush(QPalette::Highlight));
    it->setData(0, Qt::ForegroundRole, palette().brush(QPalette::HighlightedText));
    dropHighlight_ = key;
  }
}

// The drag is refused off a node, when no filter is set (the default), or when the filter says no.
bool KeyedTree::BeginDragAt(const QPoint& viewportPos) {
  QString key = keyAt(viewportPos);
  if (key.isEmpty() || !dragFilter_ || !dragFilter_(key)) return false;
  dragging_ = true;
  dragKey_ = key;
  // The dragged node's picture follows the pointer.
  QIcon ic = imageAt(icon(key));
  if (!ic.isNull()) {
    viewport()->setCursor(QCursor(ic.pixmap(iconSize())));
  } else {
    viewport()->setCursor(Qt::DragMoveCursor);
  }
  emit dragStarted(key);
  return true;
}

void KeyedTree::DragOverAt(const QPoint& viewportPos) {
  if (!dragging_) return;
  setDropHighlight(keyAt(viewportPos));
}

// A last hover at the drop point makes the node under it the target. Both keys are copied before
// the state is cleared, so handlers of dropped see no drag in progress and no highlight.
void KeyedTree::DropAt(const QPoint& viewportPos) {
  if (!dragging_) return;
  DragOverAt(viewportPos);
  QString dragged = dragKey_;
  QString target = dropHighlight_;
  setDropHighlight(QString());
  endDrag();
  emit dropped(dragged, target);
}

void KeyedTree::endDrag() {
  dragging_ = false;
  dragKey_.clear();
  viewport()->unsetCursor();
}

// The base runs first so that selection and expansion still work; the press key is empty over
// indentation or blank space.
void KeyedTree::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  QPoint pos = event->position().toPoint();
  pressKey_ = keyAt(pos);
  pressPos_ = pos;
  pressLeft_ = event->button() == Qt::LeftButton;
  emit nodePressed(pressKey_, event->button());
}

void KeyedTree::mouseMoveEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  if (dragging_) {
    DragOverAt(pos);
    return;
  }
  // The drag starts from the press position, not the present one, so the pressed node is the one
  // dragged; with a start distance of 10, a press at (50,20) and a move to (56,24) (Manhattan
  // length 10) starts it.
  if (event->buttons() == Qt::LeftButton && pressLeft_ && !pressKey_.isEmpty()) {
    if ((pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
      if (BeginDragAt(pressPos_)) DragOverAt(pos);
    }
    return;
  }
  // Moves with a button held are not passed on, so the base does no drag-selection; only hovering
  // reaches it.
  if (event->buttons() == Qt::NoButton) QTreeWidget::mouseMoveEvent(event);
}

// A click needs the release over the same node as a left press; a right release is reported even
// over blank space.
void KeyedTree::mouseReleaseEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  if (dragging_ && event->button() == Qt::LeftButton) {
    pressLeft_ = false;
    DropAt(pos);
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
  QString key = keyAt(pos);
  if (event->button() == Qt::LeftButton) {
    bool click = pressLeft_ && !key.isEmpty() && key == pressKey_;
    pressLeft_ = false;
    if (click) emit nodeClicked(key);
  } else if (event->button() == Qt::RightButton) {
    emit rightReleased(key);
  }
}

void KeyedTree::keyPressEvent(QKeyEvent* event) {
  keysDown_.insert(event->key());
  QTreeWidget::keyPressEvent(event);
}

// Auto-repeat releases are reported but keep the key, so the final real release is reported too
// and removes it.
void KeyedTree::keyReleaseEvent(QKeyEvent* event) {
  QTreeWidget::keyReleaseEvent(event);
  if (!keysDown_.contains(event->key())) return;
  if (!event->isAutoRepeat()) keysDown_.remove(event->key());
  emit keyReleased(keyOf(currentItem()));
}

// A press whose release happens after the focus leaves is forgotten, so a later release on return
// is not reported.
void KeyedTree::focusOutEvent(QFocusEvent* event) {
  keysDown_.clear();
  QTreeWidget::focusOutEvent(event);
}

}  // namespace vq
