// Overlays of the drawing surface: painted over the persistent image as the
// widget shows it, never into the image, placed in the surface's scale units.
#include <gtest/gtest.h>

#include <QPainter>
#include <memory>

#include "picture_box.h"

namespace {

using vq::Overlay;
using vq::OverlayKind;
using vq::PictureBox;

const QColor kInk(255, 0, 255);  // a colour the background never holds

// 120 x 90 pixels, user scale with its origin at pixel (20, 20) and two
// pixels a unit, holding a drawing of grey ramps and dark lines.
std::unique_ptr<PictureBox> DrawnSurface() {
  auto pb = std::make_unique<PictureBox>();
  pb->setSurfaceSize(120, 90);
  pb->setBackColor(QColor(200, 210, 220));
  pb->cls();
  pb->paintWith([](QPainter& p) {
    for (int x = 0; x < 120; ++x) p.fillRect(x, 0, 1, 90, QColor(x * 2, 255 - x * 2, 128));
  });
  for (int k = 0; k < 6; ++k) pb->line(k * 20, 0, 119 - k * 20, 89, QColor(20, 20, 20));
  EXPECT_TRUE(pb->setScale(-10, -10, 60, 45));
  return pb;
}

// Pixels of `c` in `img`, and how many of them lie outside `box`.
struct Count {
  int total = 0, outside = 0;
};
Count CountInk(const QImage& img, QRect box) {
  Count n;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (QColor(img.pixel(x, y)) == kInk) {
        ++n.total;
        if (!box.contains(x, y)) ++n.outside;
      }
  return n;
}

struct KindCase {
  OverlayKind kind;
  const char* name;
  // Placement in user units, then the pixel box it must stay in.
  double a, b, c, d;
  QRect pixels;
  // The same after a move.
  double a2, b2, c2, d2;
  QRect pixels2;
};

void Place(Overlay* o, double a, double b, double c, double d) {
  switch (o->kind()) {
    case OverlayKind::Line: o->setLine(a, b, c, d); break;
    case OverlayKind::Rectangle:
    case OverlayKind::Ellipse: o->setBox(a, b, c, d); break;
    case OverlayKind::Marker: o->setMarker(a, b, c); break;
  }
}

// A new item in the test ink, placed, hidden.
Overlay* InkItem(PictureBox& pb, OverlayKind kind, const char* name, double a, double b, double c, double d) {
  Overlay* o = pb.addOverlay(kind, QString::fromLatin1(name));
  o->setColor(kInk);
  Place(o, a, b, c, d);
  return o;
}

// At least `least` pixels of ink, all of them inside `box`.
void ExpectInkWithin(const QImage& img, QRect box, int least) {
  const Count n = CountInk(img, box);
  EXPECT_GE(n.total, least);
  EXPECT_EQ(n.outside, 0);
}

TEST(PictureBoxOverlay, ShowingMovingAndHidingLeaveTheImageAsItWas) {
  const KindCase cases[] = {
      {OverlayKind::Line, "Line1", 0, 0, 20, 0, QRect(19, 19, 43, 3), 0, 10, 0, 30, QRect(19, 39, 3, 43)},
      {OverlayKind::Rectangle, "Shape1", 0, 0, 20, 10, QRect(19, 19, 43, 23), 20, 5, 10, 10, QRect(59, 29, 23, 23)},
      {OverlayKind::Ellipse, "Shape2", 0, 0, 20, 20, QRect(19, 19, 43, 43), 25, 0, 10, 10, QRect(69, 19, 23, 23)},
      {OverlayKind::Marker, "Marker", 10, 10, 10, 0, QRect(34, 34, 13, 13), 30, 20, 10, 0, QRect(74, 54, 13, 13)},
  };
  for (const KindCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto pb = DrawnSurface();
    const QImage before = pb->grabImage();
    ASSERT_EQ(CountInk(before, before.rect()).total, 0);

    Overlay* o = InkItem(*pb, k.kind, k.name, k.a, k.b, k.c, k.d);
    o->setPenWidth(2);
    EXPECT_EQ(pb->grabImage(true), before);  // still hidden

    pb->showOverlay(QString::fromLatin1(k.name));
    EXPECT_EQ(pb->image(), before);
    EXPECT_EQ(pb->grabImage(), before);
    ExpectInkWithin(pb->grabImage(true), k.pixels, 20);
    // The widget paints what grabImage shows.
    EXPECT_EQ(pb->grab().toImage().convertToFormat(QImage::Format_RGB32), pb->grabImage(true));

    Place(o, k.a2, k.b2, k.c2, k.d2);
    EXPECT_EQ(pb->image(), before);
    ExpectInkWithin(pb->grabImage(true), k.pixels2, 20);

    pb->hideOverlay(o->handle());
    EXPECT_EQ(pb->image(), before);
    EXPECT_EQ(pb->grabImage(true), before);
  }
}

TEST(PictureBoxOverlay, ARedrawOfTheImageKeepsTheOverlays) {
  auto pb = DrawnSurface();
  InkItem(*pb, OverlayKind::Rectangle, "MireZoomRef", 0, 0, 20, 10)->show();
  pb->cls();
  pb->box(0, 0, 20, 10, Qt::black, true);  // draws right where the frame lies
  EXPECT_EQ(CountInk(pb->image(), pb->image().rect()).total, 0);
  ExpectInkWithin(pb->grabImage(true), QRect(19, 19, 43, 23), 20);
}

TEST(PictureBoxOverlay, ItemsStayOnTheirUserPointsWhenTheScaleChanges) {
  auto pb = DrawnSurface();
  InkItem(*pb, OverlayKind::Line, "Line5", 0, 0, 20, 0)->show();
  ASSERT_TRUE(pb->setScale(0, 0, 120, 90));  // one unit a pixel from the corner
  ExpectInkWithin(pb->grabImage(true), QRect(0, 0, 21, 1), 20);
}

TEST(PictureBoxOverlay, FoundByNameAndHandleUntilRemoved) {
  auto pb = DrawnSurface();
  Overlay* a = pb->addOverlay(OverlayKind::Line, "Line1");
  Overlay* b = pb->addOverlay(OverlayKind::Ellipse, "Shape3");
  EXPECT_NE(a->handle(), 0);
  EXPECT_NE(a->handle(), b->handle());
  EXPECT_EQ(pb->overlay("Shape3"), b);
  EXPECT_EQ(pb->overlay(a->handle()), a);
  EXPECT_EQ(pb->overlay("none"), nullptr);
  EXPECT_EQ(pb->overlay(0), nullptr);
  EXPECT_FALSE(a->isVisible());
  pb->showOverlay(a->handle());
  pb->showOverlay("Shape3");
  EXPECT_TRUE(a->isVisible() && b->isVisible());
  pb->hideAllOverlays();
  EXPECT_FALSE(a->isVisible() || b->isVisible());
  const int h = a->handle();
  pb->removeOverlay(h);
  EXPECT_EQ(pb->overlay(h), nullptr);
  EXPECT_EQ(pb->overlay("Line1"), nullptr);
  EXPECT_EQ(pb->overlayCount(), 1);
  pb->showOverlay(h);  // an unknown handle is ignored
}

TEST(PictureBoxOverlay, ScreenshotWithEveryKind) {
  auto pb = std::make_unique<PictureBox>();
  pb->setSurfaceSize(320, 220);
  pb->setBackColor(QColor(255, 255, 192));
  pb->cls();
  // A map-like drawing below the overlays.
  pb->paintWith([](QPainter& p) {
    for (int y = 0; y < 220; y += 10)
      for (int x = 0; x < 320; x += 10) p.fillRect(x, y, 10, 10, QColor((x * 255) / 320, (y * 255) / 220, 160));
  });
  ASSERT_TRUE(pb->setScale(0, 0, 640, 440));  // picture pixels, zoomed out by two
  const QImage before = pb->grabImage();

  Overlay* line = pb->addOverlay(OverlayKind::Line, "Line1");
  line->setColor(QColor(255, 192, 192));
  line->setPenWidth(2);
  line->setLine(40, 380, 600, 60);
  Overlay* axis = pb->addOverlay(OverlayKind::Line, "LineMax");
  axis->setColor(QColor(128, 128, 128));
  axis->setPenStyle(Qt::DotLine);
  axis->setLine(20, 220, 620, 220);
  Overlay* frame = pb->addOverlay(OverlayKind::Rectangle, "MireZoomRef");
  frame->setColor(QColor(0, 255, 0));
  frame->setPenWidth(2);
  frame->setBox(60, 40, 200, 140);
  Overlay* circle = pb->addOverlay(OverlayKind::Ellipse, "Shape3");
  circle->setColor(QColor(255, 192, 192));
  circle->setPenWidth(2);
  circle->setBox(380, 200, 180, 180);
  Overlay* filled = pb->addOverlay(OverlayKind::Ellipse, "Filled");
  filled->setColor(Qt::black);
  filled->setFillColor(QColor(255, 255, 255));
  filled->setBox(440, 60, 120, 60);
  Overlay* marker = pb->addOverlay(OverlayKind::Marker, "Shape2");
  marker->setColor(QColor(255, 0, 0));
  marker->setMarker(320, 220, 10);
  for (Overlay* o : {line, axis, frame, circle, filled, marker}) o->show();

  EXPECT_EQ(pb->image(), before);
  EXPECT_TRUE(pb->grabImage(true).save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/picture_box_overlays.png")));
}

}  // namespace
