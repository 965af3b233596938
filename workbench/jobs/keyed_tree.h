// A tree of keyed nodes over QTreeWidget, as the job-preparation windows use
// it: every node has a unique key, a text, a tag (a text kept for the
// program) and an icon number into the tree's image list. Nodes are found by
// key, removed with their children, and listed in creation order.
//
// Dragging is done by the tree itself, without a platform drag: a press on a
// node, then a move with the left button held, starts a drag of that node
// when the owner allows it; while the drag lasts the node under the pointer
// is the drop highlight; releasing the left button drops. The same steps can
// be driven from code (BeginDragAt / DragOverAt / DropAt), and real mouse
// events reach them through the viewport.
#pragma once

#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace vq {

class KeyedTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit KeyedTree(QWidget* parent = nullptr);

  // The image list; icon numbers count from 1.
  void setImageList(const QList<QIcon>& icons);
  QIcon imageAt(int number) const;

  // Adds a node under `parentKey` (empty: a root node), appended last.
  // Returns false, and adds nothing, when the key exists or the parent does not.
  bool addNode(const QString& parentKey, const QString& key, const QString& text, int icon = 0);
  // Removes a node with all its children; false when there is no such node.
  bool removeNode(const QString& key);
  bool exists(const QString& key) const;

  QString text(const QString& key) const;
  // The text as the node's row shows it at the tree's present width: a text
  // too wide keeps both its ends (vq::ElidedName).
  QString shownText(const QString& key) const;
  void setText(const QString& key, const QString& text);
  QString tag(const QString& key) const;
  void setTag(const QString& key, const QString& tag);
  int icon(const QString& key) const;
  void setIcon(const QString& key, int icon);

  QString parentKey(const QString& key) const;
  int childCount(const QString& key) const;
  QStringList childKeys(const QString& key) const;
  // Every node, in the order of creation (removed nodes left out).
  QStringList keysInCreationOrder() const;

  void setExpanded(const QString& key, bool expanded);
  bool isExpanded(const QString& key) const;
  // Expands the node's ancestors and scrolls it into view.
  void ensureVisible(const QString& key);

  // The node under a viewport position (empty: none).
  QString keyAt(const QPoint& viewportPos) const;
  // Centre of a node's row in viewport coordinates (the node made visible).
  QPoint nodeCentre(const QString& key);

  // Drop highlight: one node at most, empty for none.
  void setDropHighlight(const QString& key);
  QString dropHighlight() const { return dropHighlight_; }

  // Whether a drag may start from a node (default: none may).
  void setDragFilter(std::function<bool(const QString& key)> filter) { dragFilter_ = std::move(filter); }
  bool dragging() const { return dragging_; }
  QString draggedKey() const { return dragKey_; }

  // The drag steps, driven from code with viewport positions.
  bool BeginDragAt(const QPoint& viewportPos);
  void DragOverAt(const QPoint& viewportPos);
  void DropAt(const QPoint& viewportPos);

 signals:
  // A mouse button went down over the tree (key empty where no node lies).
  void nodePressed(const QString& key, Qt::MouseButton button);
  // A node was clicked with the left button (released on it without a drag).
  void nodeClicked(const QString& key);
  // The right button was released (key empty where no node lies).
  void rightReleased(const QString& key);
  // A drag of `key` has started.
  void dragStarted(const QString& key);
  // A drag ended: `dragged` was dropped on `target` (the drop highlight at
  // that moment; empty when none).
  void dropped(const QString& dragged, const QString& target);
  // A key was pressed and released while the tree had the focus. A release
  // whose press went elsewhere (the Enter that closed a file dialog) is not
  // reported.
  void keyReleased(const QString& currentKey);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QTreeWidgetItem* item(const QString& key) const;
  QString keyOf(const QTreeWidgetItem* item) const;
  void forgetSubtree(QTreeWidgetItem* item);
  void endDrag();

  QList<QIcon> images_;
  QHash<QString, QTreeWidgetItem*> items_;
  std::vector<QString> order_;
  QString dropHighlight_;
  std::function<bool(const QString&)> dragFilter_;
  QString pressKey_;
  QPoint pressPos_;
  bool pressLeft_ = false;
  bool dragging_ = false;
  QString dragKey_;
  QSet<int> keysDown_;  // keys pressed while the tree had the focus
};

}  // namespace vq
