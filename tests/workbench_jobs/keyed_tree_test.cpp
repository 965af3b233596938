// The keyed tree on its own: keys, removal with children, creation order,
// hit test, drags with the mouse (a node the filter refuses stays put).
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "jobs/keyed_tree.h"

using vq::KeyedTree;

namespace {

// A small tree: A with children A1 (child A1x) and A2, then B.
void Build(KeyedTree& t) {
  ASSERT_TRUE(t.addNode({}, "A", "node a", 1));
  ASSERT_TRUE(t.addNode("A", "A1", "node a1", 2));
  ASSERT_TRUE(t.addNode("A1", "A1x", "node a1x", 2));
  ASSERT_TRUE(t.addNode("A", "A2", "node a2", 2));
  ASSERT_TRUE(t.addNode({}, "B", "node b", 1));
  for (const char* k : {"A1x", "A2", "B"}) t.ensureVisible(k);
}

}  // namespace

TEST(KeyedTree, KeysTextsTagsIconsAndRemoval) {
  KeyedTree t;
  Build(t);
  EXPECT_FALSE(t.addNode({}, "A", "again"));        // keys are unique
  EXPECT_FALSE(t.addNode("missing", "C", "orphan"));  // the parent must exist
  EXPECT_EQ(t.keysInCreationOrder(), (QStringList{"A", "A1", "A1x", "A2", "B"}));
  t.setTag("A2", "tag of a2");
  t.setIcon("A2", 3);
  EXPECT_EQ(t.tag("A2"), "tag of a2");
  EXPECT_EQ(t.icon("A2"), 3);
  EXPECT_EQ(t.parentKey("A1x"), "A1");
  EXPECT_EQ(t.childKeys("A"), (QStringList{"A1", "A2"}));
  EXPECT_TRUE(t.isExpanded("A1"));

  ASSERT_TRUE(t.removeNode("A1"));  // with its child
  EXPECT_FALSE(t.exists("A1x"));
  EXPECT_FALSE(t.removeNode("A1x"));
  EXPECT_EQ(t.keysInCreationOrder(), (QStringList{"A", "A2", "B"}));
  // A key removed can be used again; the node comes last in creation order.
  ASSERT_TRUE(t.addNode("B", "A1", "new a1"));
  EXPECT_EQ(t.keysInCreationOrder(), (QStringList{"A", "A2", "B", "A1"}));
  EXPECT_EQ(t.text("A1"), "new a1");
  EXPECT_TRUE(t.text("nothing").isEmpty());
}

TEST(KeyedTree, DragsAreFilteredHighlightedAndDropped) {
  KeyedTree t;
  t.resize(300, 200);
  t.show();
  Build(t);
  t.setDragFilter([](const QString& key) { return key != "A"; });
  QSignalSpy drops(&t, &KeyedTree::dropped);
  QSignalSpy clicks(&t, &KeyedTree::nodeClicked);

  // A node the filter refuses does not move.
  QPoint refused = t.nodeCentre("A"), to = t.nodeCentre("B");
  QTest::mousePress(t.viewport(), Qt::LeftButton, {}, refused);
  QTest::mouseMove(t.viewport(), refused + QPoint(0, 12));
  EXPECT_FALSE(t.dragging());
  QTest::mouseMove(t.viewport(), to);
  EXPECT_TRUE(t.dropHighlight().isEmpty());
  QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, to);
  EXPECT_TRUE(drops.isEmpty());

  // The highlight follows the pointer while the drag lasts, and goes with
  // the drop.
  QPoint from = t.nodeCentre("A1x"), over = t.nodeCentre("A2");
  QTest::mousePress(t.viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(t.viewport(), from + QPoint(0, 12));
  EXPECT_TRUE(t.dragging());
  QTest::mouseMove(t.viewport(), over);
  EXPECT_EQ(t.dropHighlight(), "A2");
  QTest::mouseMove(t.viewport(), to);
  EXPECT_EQ(t.dropHighlight(), "B");
  QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, to);
  ASSERT_EQ(drops.size(), 1);
  EXPECT_EQ(drops[0][0].toString(), "A1x");
  EXPECT_EQ(drops[0][1].toString(), "B");
  EXPECT_TRUE(t.dropHighlight().isEmpty());
  EXPECT_FALSE(t.dragging());
  EXPECT_TRUE(clicks.isEmpty());  // a drag is no click

  // A click is a click; the expand mark in front of a node is not the node.
  QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, to);
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0][0].toString(), "B");
  QRect row = t.visualItemRect(t.topLevelItem(0));
  EXPECT_TRUE(t.keyAt(QPoint(row.left() - 5, row.center().y())).isEmpty());
  EXPECT_EQ(t.keyAt(t.nodeCentre("A")), "A");
}

// A key is reported when it was pressed and released in the tree; a release
// alone (its press went to a dialog that closed) is not.
TEST(KeyedTree, KeyReleasesAreReportedOnlyForKeysPressedInTheTree) {
  KeyedTree t;
  Build(t);
  t.setCurrentItem(t.topLevelItem(1));
  QSignalSpy released(&t, &KeyedTree::keyReleased);
  QKeyEvent lone(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&t, &lone);
  EXPECT_EQ(released.count(), 0);
  QTest::keyClick(&t, Qt::Key_Home);
  ASSERT_EQ(released.count(), 1);
  EXPECT_EQ(released[0][0].toString(), "A");
  QCoreApplication::sendEvent(&t, &lone);
  EXPECT_EQ(released.count(), 1);
}
