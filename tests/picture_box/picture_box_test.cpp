/*
 * Tests for the drawing surface. They cover its scale modes and unit conversions, where lines,
 * boxes, points and circles land in pixels, what cls keeps and resets, and the raster modes. They
 * also cover text extents and the current position, handle lookup, a hidden surface across
 * resizes, picture loading, nearest-pixel stretching, rotated drawing, and the mouse signals with
 * their order around double clicks. Each test builds its own surface through Surface, so no state
 * carries between tests. A few tests save PNGs into VQ_TEST_OUTPUT_DIR so the drawing can be
 * checked by eye.
 */
#include "picture_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

using vq::PictureBox;
using vq::ScaleMode;

// A surface of w x h pixels, never shown.
std::unique_ptr<PictureBox> Surface(int w, int h) {
  auto pb = std::make_unique<PictureBox>();
  pb->setSurfaceSize(w, h);
  // cls fills the new size with the back colour. The tests below read every pixel they did not
  // draw as white after it.
  pb->cls();
  return pb;
}

// Counts pixels of exactly colour c. A null area, the default, stands for the whole image. Points
// of the area that fall outside the image are skipped, so an area reaching past an edge only
// counts the part inside.
int CountColor(const QImage& img, QColor c, QRect area = {}) {
  if (area.isNull()) area = img.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (img.rect().contains(x, y) && QColor(img.pixel(x, y)) == c) ++n;
  return n;
}

TEST(PictureBoxScale, PixelModeFollowsSurfaceSize) {
  auto pb = Surface(200, 100);
  EXPECT_EQ(pb->scaleMode(), ScaleMode::Pixels);
  EXPECT_DOUBLE_EQ(pb->scaleLeft(), 0);
  EXPECT_DOUBLE_EQ(pb->scaleWidth(), 200);
  EXPECT_DOUBLE_EQ(pb->scaleHeight(), 100);
  // Pixel mode converts at 15 twips a pixel here: 15 twips give 1 pixel, and 3 pixels give 45
  // twips. A point is 20 twips, so 3 points are 60 twips, which is 4 pixels.
  EXPECT_DOUBLE_EQ(pb->scaleX(15, ScaleMode::Twips, ScaleMode::Pixels), 1);
  EXPECT_DOUBLE_EQ(pb->scaleY(3, ScaleMode::Pixels, ScaleMode::Twips), 45);
  EXPECT_DOUBLE_EQ(pb->scaleX(3, ScaleMode::Points, ScaleMode::Pixels), 4);
}

// Each row sets a user scale on 200 x 100 pixels. It checks both directions of the point mapping,
// the extents as lengths, and the transform. In the second row, 400 units over 200 pixels is 2
// units a pixel, so x 100 maps to 50, and 50 units over 100 pixels is 0.5, so y 10 maps to 20.
TEST(PictureBoxScale, UserScaleConversionsTable) {
  struct Case {
    double left, top, width, height;  // user scale on 200 x 100 pixels
    double x, y;                      // a position in user units
    double px, py;                    // its pixel position
  };
  const Case cases[] = {
      {0, 0, 200, 100, 50, 25, 50, 25},       // one unit per pixel
      {0, 0, 400, 50, 100, 10, 50, 20},       // 2 units per pixel across, 0.5 down
      {-100, -50, 200, 100, 0, 0, 100, 50},   // negative origin: 0,0 in the middle
      {-1.5, 2.25, 3, -4.5, 0, 0, 100, 50},   // real extents, y axis upwards
      {10, 0, -20, 10, 0, 10, 100, 100},      // x axis flipped
  };
  auto pb = Surface(200, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.top << " " << c.width << " " << c.height);
    ASSERT_TRUE(pb->setScale(c.left, c.top, c.width, c.height));
    EXPECT_EQ(pb->scaleMode(), ScaleMode::User);
    EXPECT_NEAR(pb->toPixelX(c.x), c.px, 1e-9);
    EXPECT_NEAR(pb->toPixelY(c.y), c.py, 1e-9);
    EXPECT_NEAR(pb->fromPixelX(c.px), c.x, 1e-9);
    EXPECT_NEAR(pb->fromPixelY(c.py), c.y, 1e-9);
    // Lengths: ScaleLeft converted to pixels as a length.
    EXPECT_NEAR(pb->scaleX(pb->scaleWidth(), ScaleMode::User, ScaleMode::Pixels), 200, 1e-9);
    EXPECT_NEAR(pb->scaleY(pb->scaleHeight(), ScaleMode::User, ScaleMode::Pixels), 100, 1e-9);
    // The transform userToPixel returns must agree with toPixelX and toPixelY in every row,
    // flipped and negative axes included.
    const QPointF t = pb->userToPixel().map(QPointF(c.x, c.y));
    EXPECT_NEAR(t.x(), c.px, 1e-9);
    EXPECT_NEAR(t.y(), c.py, 1e-9);
  }
}

// Extents of zero or NaN are refused, both through setScale and through setScaleWidth. A refusal
// leaves the previous 10 x 10 user scale in place. Switching back to pixel mode brings back the
// pixel extents, 50 wide from 0.
TEST(PictureBoxScale, RefusesDegenerateScale) {
  auto pb = Surface(50, 50);
  ASSERT_TRUE(pb->setScale(0, 0, 10, 10));
  EXPECT_FALSE(pb->setScale(0, 0, 0, 10));
  EXPECT_FALSE(pb->setScale(0, 0, 10, std::nan("")));
  EXPECT_FALSE(pb->setScaleWidth(0));
  EXPECT_DOUBLE_EQ(pb->scaleWidth(), 10);
  EXPECT_DOUBLE_EQ(pb->scaleHeight(), 10);
  pb->setScaleMode(ScaleMode::Pixels);
  EXPECT_DOUBLE_EQ(pb->scaleWidth(), 50);
  EXPECT_DOUBLE_EQ(pb->scaleLeft(), 0);
}

TEST(PictureBoxDrawing, LinesBoxesAndPointsLandOnUserScalePixels) {
  auto pb = Surface(100, 100);
  // Left -50 and width 50 over 100 pixels give 2 pixels a unit. So x -40 maps to (−40 + 50) * 2 =
  // 20, x 0 maps to 100, and y -25 maps to 50.
  ASSERT_TRUE(pb->setScale(-50, -50, 50, 50));  // 2 pixels per unit, origin in the middle
  pb->line(-40, -25, 0, -25, Qt::red);           // pixels x 20..100, y 50
  const QImage img = pb->image();
  EXPECT_EQ(QColor(img.pixel(20, 50)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(60, 50)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(60, 52)), QColor(Qt::white));
  // A line leaves the current position at its end point.
  EXPECT_DOUBLE_EQ(pb->currentX(), 0);
  EXPECT_DOUBLE_EQ(pb->currentY(), -25);

  pb->cls();
  pb->box(-45, -45, -40, -40, Qt::blue, true);  // pixels 10..20 both ways, corners included
  // Both corners are drawn: units -45..-40 map to pixels 10..20, which is 11 a side and 121 in
  // all.
  EXPECT_EQ(CountColor(pb->image(), Qt::blue), 11 * 11);
  pb->cls();
  pb->box(-45, -45, -40, -40, Qt::blue, false);  // the outline only
  // The outline of that 11 x 11 box is 4 sides of 11 minus the 4 shared corners, which gives 40.
  EXPECT_EQ(CountColor(pb->image(), Qt::blue), 40);
  EXPECT_EQ(QColor(pb->image().pixel(15, 15)), QColor(Qt::white));

  pb->cls();
  pb->pset(-30, -30, Qt::green);
  EXPECT_EQ(CountColor(pb->image(), Qt::green), 1);
  EXPECT_EQ(pb->point(-30, -30), QColor(Qt::green));
  // A point outside the surface reads as an invalid colour, not as a pixel.
  EXPECT_FALSE(pb->point(500, 500).isValid());

  pb->cls();
  pb->setDrawWidth(1);
  // Centre -25 maps to pixel 50 and radius 10 units to 20 pixels, so (70, 50) and (50, 30) lie on
  // the ring while the centre stays white.
  pb->circle(-25, -25, 10, Qt::black);  // radius 20 pixels about (50, 50)
  const QImage c = pb->image();
  EXPECT_EQ(QColor(c.pixel(70, 50)), QColor(Qt::black));
  EXPECT_EQ(QColor(c.pixel(50, 30)), QColor(Qt::black));
  EXPECT_EQ(QColor(c.pixel(50, 50)), QColor(Qt::white));
}

TEST(PictureBoxDrawing, ClsClearsToBackColourKeepsPictureAndResetsPosition) {
  auto pb = Surface(40, 30);
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(Qt::darkGreen);
  pb->setPicture(pic);
  pb->setBackColor(Qt::yellow);
  pb->line(0, 20, 39, 20, Qt::red);
  pb->setCurrentPos(7, 8);
  pb->cls();
  const QImage img = pb->image();
  EXPECT_EQ(CountColor(img, Qt::red), 0);
  // cls clears the drawn line but draws the 10 x 10 picture again at the top left. Everything else
  // takes the new back colour.
  EXPECT_EQ(CountColor(img, Qt::darkGreen), 100);
  EXPECT_EQ(CountColor(img, Qt::yellow), 40 * 30 - 100);
  EXPECT_DOUBLE_EQ(pb->currentX(), 0);
  EXPECT_DOUBLE_EQ(pb->currentY(), 0);
}

TEST(PictureBoxDrawing, DrawWidthAndTwipsScale) {
  auto pb = Surface(60, 40);
  pb->setScaleMode(ScaleMode::Twips);
  // 60 pixels at 15 twips a pixel gives 900 twips.
  EXPECT_DOUBLE_EQ(pb->scaleWidth(), 900);
  pb->setDrawWidth(5);
  // 150, 750 and 300 twips are pixels 10, 50 and 20. A 5-pixel pen centred on y 20 covers 18..22,
  // so 16 and 24 stay white.
  pb->line(150, 300, 750, 300, Qt::red);  // pixels x 10..50 at y 20, 5 thick
  const QImage img = pb->image();
  EXPECT_EQ(QColor(img.pixel(30, 18)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(30, 22)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(30, 24)), QColor(Qt::white));
  EXPECT_EQ(QColor(img.pixel(30, 16)), QColor(Qt::white));
  // A draw width below one is raised to one.
  pb->setDrawWidth(0);  // at least one pixel
  EXPECT_EQ(pb->drawWidth(), 1);
}

TEST(PictureBoxDrawing, XorModeDrawnTwiceRestoresTheSurface) {
  auto pb = Surface(40, 40);
  pb->box(5, 5, 30, 30, Qt::cyan, true);
  const QImage before = pb->image();
  // XOR with the same colour twice gives back the surface exactly.
  pb->setDrawMode(vq::DrawMode::XorPen);
  pb->line(0, 10, 39, 10, Qt::white);
  EXPECT_NE(pb->image(), before);
  pb->line(0, 10, 39, 10, Qt::white);
  EXPECT_EQ(pb->image(), before);
  // Invert ignores the given black and inverts what lies under it: white becomes black, and cyan
  // (0, 255, 255) becomes (255, 0, 0). Inverting twice restores the surface.
  pb->setDrawMode(vq::DrawMode::Invert);
  pb->box(0, 0, 39, 39, Qt::black, true);
  EXPECT_EQ(QColor(pb->image().pixel(2, 2)), QColor(Qt::black));  // white inverted
  EXPECT_EQ(QColor(pb->image().pixel(10, 10)), QColor(255, 0, 0));  // cyan inverted
  pb->box(0, 0, 39, 39, Qt::black, true);
  EXPECT_EQ(pb->image(), before);
}

TEST(PictureBoxText, PrintsAtCurrentPositionInsideItsExtent) {
  auto pb = Surface(200, 100);
  ASSERT_TRUE(pb->setScale(0, 0, 100, 50));  // 2 pixels per unit
  pb->setFontSize(12);
  pb->setFontBold(true);
  pb->setForeColor(Qt::blue);
  // Text extents are in user units. Height adds up over lines, width is that of the widest line,
  // and CR LF counts as a line end, not as glyphs.
  const double tw = pb->textWidth("Gauge"), th = pb->textHeight("Gauge");
  EXPECT_GT(tw, 5);
  EXPECT_GT(th, 3);
  EXPECT_NEAR(pb->textHeight("a\nb"), 2 * th, 1e-9);
  EXPECT_NEAR(pb->textWidth("ab\nGauge"), tw, 1e-9);
  EXPECT_NEAR(pb->textWidth("Gauge\r\nab"), tw, 1e-9);  // a CR LF line end is no glyph
  pb->setCurrentPos(10, 5);
  pb->print("Gauge");
  const QImage img = pb->image();
  // The current position (10, 5) is pixel (20, 10). The cell is the measured extent at 2 pixels a
  // unit, rounded up, and every blue pixel must fall inside it.
  const QRect cell(20, 10, static_cast<int>(std::ceil(tw * 2)), static_cast<int>(std::ceil(th * 2)));
  const int inside = CountColor(img, Qt::blue, cell);
  EXPECT_GT(inside, 20);
  EXPECT_EQ(CountColor(img, Qt::blue), inside);  // nothing outside the measured cell
  // Next line, at the left edge.
  EXPECT_DOUBLE_EQ(pb->currentX(), 0);
  // Printing with a new line moves to x 0 and down by one text height in user units.
  EXPECT_NEAR(pb->currentY(), 5 + th, 1e-9);
  // Without a new line the position moves along the line.
  pb->setCurrentPos(10, 30);
  pb->print("Gauge", false);
  // Printing without a new line moves x on by the text width and keeps y.
  EXPECT_NEAR(pb->currentX(), 10 + tw, 1e-9);
  EXPECT_DOUBLE_EQ(pb->currentY(), 30);
  // Larger font, larger extent.
  const double small = pb->textWidth("Gauge");
  pb->setFontSize(24);
  EXPECT_GT(pb->textWidth("Gauge"), 1.5 * small);
}

// Handles are non-zero and distinct for each live surface. FromHdc finds the surface, and returns
// null once the surface is destroyed and for 0.
TEST(PictureBoxHandle, UniqueAndResolvedWhileAlive) {
  auto a = std::make_unique<PictureBox>();
  auto b = std::make_unique<PictureBox>();
  EXPECT_NE(a->hDC(), 0);
  EXPECT_NE(a->hDC(), b->hDC());
  EXPECT_EQ(PictureBox::FromHdc(a->hDC()), a.get());
  EXPECT_EQ(PictureBox::FromHdc(b->hDC()), b.get());
  const int gone = a->hDC();
  a.reset();
  EXPECT_EQ(PictureBox::FromHdc(gone), nullptr);
  EXPECT_EQ(PictureBox::FromHdc(0), nullptr);
}

// The surface is never shown, yet it keeps its image. A resize keeps the drawing at the top left,
// so the 10 x 10 box (0..9 inclusive) is still 100 red pixels and the new area is white.
TEST(PictureBoxSurface, HiddenWorkSurfaceKeepsDrawingAcrossResize) {
  PictureBox work;
  work.setSurfaceSize(30, 20);
  EXPECT_FALSE(work.isVisible());
  work.cls();
  work.box(0, 0, 9, 9, Qt::red, true);
  EXPECT_EQ(work.image().size(), QSize(30, 20));
  work.setSurfaceSize(60, 40);
  const QImage img = work.image();
  EXPECT_EQ(img.size(), QSize(60, 40));
  EXPECT_EQ(CountColor(img, Qt::red), 100);
  EXPECT_EQ(QColor(img.pixel(50, 30)), QColor(Qt::white));
  // A user scale keeps its units over the new size.
  ASSERT_TRUE(work.setScale(0, 0, 10, 10));
  // The scale stays 10 x 10 units, now over 100 x 50 pixels: 10 units across is pixel 100 and 5
  // units down is pixel 25.
  work.setSurfaceSize(100, 50);
  EXPECT_DOUBLE_EQ(work.toPixelX(10), 100);
  EXPECT_DOUBLE_EQ(work.toPixelY(5), 25);
}

TEST(PictureBoxPicture, LoadsABitmapFileAndRefusesOthers) {
  QImage grey(16, 8, QImage::Format_Grayscale8);
  grey.fill(90);
  const QString path = QStringLiteral(VQ_TEST_OUTPUT_DIR "/picture_box_load.bmp");
  ASSERT_TRUE(grey.save(path, "BMP"));
  auto pb = Surface(32, 32);
  // An 8-bit grey BMP loads and shows as 16 x 8 pixels of grey 90.
  ASSERT_TRUE(pb->loadPicture(path));
  EXPECT_EQ(pb->picture().size(), QSize(16, 8));
  EXPECT_EQ(CountColor(pb->image(), QColor(90, 90, 90)), 16 * 8);
  pb->box(0, 0, 31, 31, Qt::red, true);
  pb->cls();  // the picture comes back under the drawing
  EXPECT_EQ(CountColor(pb->image(), QColor(90, 90, 90)), 16 * 8);
  std::string why;
  // A failed load returns false and explains why through the string. It also drops the earlier
  // picture, so the next cls shows no grey.
  EXPECT_FALSE(pb->loadPicture(QStringLiteral(VQ_TEST_OUTPUT_DIR "/no-such-picture.bmp"), &why));
  EXPECT_TRUE(pb->picture().isNull());  // no picture stays that the file does not give
  EXPECT_EQ(why, "the file cannot be opened");
  pb->cls();
  EXPECT_EQ(CountColor(pb->image(), QColor(90, 90, 90)), 0);
}

TEST(PictureBoxImages, StretchIsNearestPixel) {
  QImage src(2, 2, QImage::Format_RGB32);
  src.setPixel(0, 0, qRgb(255, 0, 0));
  src.setPixel(1, 0, qRgb(0, 255, 0));
  src.setPixel(0, 1, qRgb(0, 0, 255));
  src.setPixel(1, 1, qRgb(10, 20, 30));
  auto pb = Surface(20, 20);
  // 2 x 2 pixels into 8 x 6 gives 4 x 3 pixels for each source pixel, and the other 352 of the 400
  // pixels stay white.
  pb->stretchBlt(QRect(4, 4, 8, 6), src, src.rect());
  const QImage img = pb->image();
  // Each source pixel becomes a 4 x 3 block of exactly its colour.
  EXPECT_EQ(CountColor(img, QColor(255, 0, 0), QRect(4, 4, 4, 3)), 12);
  EXPECT_EQ(CountColor(img, QColor(0, 255, 0), QRect(8, 4, 4, 3)), 12);
  EXPECT_EQ(CountColor(img, QColor(0, 0, 255), QRect(4, 7, 4, 3)), 12);
  EXPECT_EQ(CountColor(img, QColor(10, 20, 30), QRect(8, 7, 4, 3)), 12);
  EXPECT_EQ(CountColor(img, Qt::white), 400 - 48);

  // Shrinking keeps source colours only (no blend).
  QImage stripes(8, 1, QImage::Format_RGB32);
  for (int x = 0; x < 8; ++x) stripes.setPixel(x, 0, x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  pb->cls();
  // 8 alternating pixels squeezed into 3 must each stay black or white, never a blend.
  pb->stretchBlt(QRect(0, 0, 3, 1), stripes, stripes.rect());
  for (int x = 0; x < 3; ++x) {
    const QRgb v = pb->image().pixel(x, 0);
    EXPECT_TRUE(v == qRgb(0, 0, 0) || v == qRgb(255, 255, 255)) << x;
  }
  // Out of the surface: clipped, no crash.
  pb->stretchBlt(QRect(-30, 15, 100, 40), src, src.rect());
  pb->stretchBlt(QRect(0, 0, 5, 5), src, QRect(1, 1, 5, 5));
}

TEST(PictureBoxImages, PaintPictureUsesUserUnits) {
  QImage src(1, 1, QImage::Format_RGB32);
  src.fill(Qt::magenta);
  auto pb = Surface(100, 100);
  // 20 units over 100 pixels is 5 pixels a unit. So (0, 0) is pixel (50, 50), and 2 x 4 units
  // become 10 x 20 pixels.
  ASSERT_TRUE(pb->setScale(-10, -10, 20, 20));  // 5 pixels per unit
  pb->paintPicture(src, 0, 0, 2, 4);             // pixels 50..59 x 50..69
  EXPECT_EQ(CountColor(pb->image(), Qt::magenta), 10 * 20);
  EXPECT_EQ(CountColor(pb->image(), Qt::magenta, QRect(50, 50, 10, 20)), 200);
}

TEST(PictureBoxImages, RotationLeavesWhiteTransparentAndTurnsTheLongAxis) {
  // An upright bar 5 x 41: black frame column in the middle, white elsewhere.
  QImage bar(5, 41, QImage::Format_RGB32);
  bar.fill(Qt::white);
  for (int y = 0; y < 41; ++y) bar.setPixel(2, y, qRgb(200, 0, 0));
  struct Case {
    double angle;
    QPoint a, b;  // two points that must get the bar's colour
  };
  const Case cases[] = {
      {0, {50, 31}, {50, 68}},     // upright
      {90, {31, 50}, {68, 50}},    // turned a quarter: along x
      {-90, {31, 50}, {68, 50}},
      {-45, {38, 38}, {62, 62}},   // clockwise negative: from top left to bottom right
      {45, {62, 38}, {38, 62}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    auto pb = Surface(101, 101);
    pb->box(0, 0, 100, 100, Qt::green, true);
    // The bar is turned about the middle of the 101 x 101 surface. The two points of each case lie
    // on the line the bar's red column should then cover.
    pb->drawRotated(50.5, 50.5, bar, bar.rect(), c.angle);
    const QImage img = pb->image();
    EXPECT_EQ(QColor(img.pixel(c.a)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(img.pixel(c.b)), QColor(200, 0, 0));
    // White never lands: the green shows through everywhere else.
    EXPECT_EQ(CountColor(img, Qt::white), 0);
    const int red = CountColor(img, QColor(200, 0, 0));
    // A one-pixel line 41 long: at least 41 / sqrt(2) pixels on the diagonal.
    EXPECT_GE(red, 28);
    EXPECT_LE(red, 60);
  }
}

TEST(PictureBoxMouse, EventsCarryUserUnits) {
  PictureBox pb;
  pb.resize(200, 100);
  pb.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pb));
  // 400 units over 200 pixels is 2 units a pixel across; 50 over 100 is 0.5 down.
  ASSERT_TRUE(pb.setScale(-100, 0, 400, 50));  // 2 units per pixel across, 0.5 down
  QSignalSpy down(&pb, &PictureBox::mouseDown);
  QSignalSpy up(&pb, &PictureBox::mouseUp);
  QTest::mousePress(&pb, Qt::RightButton, Qt::ShiftModifier, QPoint(50, 40));
  QTest::mouseRelease(&pb, Qt::RightButton, Qt::ShiftModifier, QPoint(50, 40));
  ASSERT_EQ(down.count(), 1);
  ASSERT_EQ(up.count(), 1);
  // mouseUp carries the button code, the shift code, and the position in user units, in that
  // order.
  const QList<QVariant> args = up.takeFirst();
  EXPECT_EQ(args[0].toInt(), vq::RightButton);
  EXPECT_EQ(args[1].toInt(), vq::ShiftKey);
  EXPECT_DOUBLE_EQ(args[2].toDouble(), 0.0);   // -100 + 50 * 2
  EXPECT_DOUBLE_EQ(args[3].toDouble(), 20.0);  // 40 * 0.5
}

// The mouse as the platform sends it, step by step, and the events the
// surface hands on, in the old design's order: the release that ends a
// double click is no click, the double click gives no press.
enum class Step { Press, Release, ReleaseOutside, DoubleClick };

// The events string spells the emitted signals in order: D for mouseDown, U for mouseUp, C for
// clicked and 2 for doubleClicked.
struct MouseOrderCase {
  const char* name;
  std::vector<Step> steps;
  const char* events;  // what the surface emits, in order
};

class PictureBoxMouseOrder : public ::testing::TestWithParam<MouseOrderCase> {};

TEST_P(PictureBoxMouseOrder, EventsComeInTheOldOrder) {
  const MouseOrderCase& c = GetParam();
  PictureBox pb;
  pb.resize(200, 100);
  pb.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pb));
  QString events;
  std::vector<bool> endsDoubleClick;
  const QPoint at(50, 40);
  // Each handler appends its letter. mouseUp also records endsDoubleClick at that moment, the only
  // time the flag is asked.
  QObject::connect(&pb, &PictureBox::mouseDown, [&](int, int, double, double) { events += QLatin1Char('D'); });
  QObject::connect(&pb, &PictureBox::mouseUp, [&](int, int, double, double) {
    events += QLatin1Char('U');
    endsDoubleClick.push_back(pb.endsDoubleClick());
  });
  // The scale stays in pixels here, so a click made at (50, 40) reports exactly that.
  QObject::connect(&pb, &PictureBox::clicked, [&](int button, int, double x, double y) {
    events += QLatin1Char('C');
    EXPECT_EQ(button, vq::LeftButton);
    EXPECT_DOUBLE_EQ(x, 50.0);
    EXPECT_DOUBLE_EQ(y, 40.0);
  });
  QObject::connect(&pb, &PictureBox::doubleClicked, [&](int, int, double, double) { events += QLatin1Char('2'); });
  for (Step step : c.steps) {
    switch (step) {
      case Step::Press: QTest::mousePress(&pb, Qt::LeftButton, {}, at); break;
      case Step::Release: QTest::mouseRelease(&pb, Qt::LeftButton, {}, at); break;
      // x 250 is past the 200-pixel width, so this release lands off the surface.
      case Step::ReleaseOutside: QTest::mouseRelease(&pb, Qt::LeftButton, {}, QPoint(250, 40)); break;
      case Step::DoubleClick: {
        // The second press of a real double click, as the platform sends it.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), pb.mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&pb, &dbl);
        break;
      }
    }
  }
  EXPECT_EQ(events.toStdString(), c.events);
  EXPECT_FALSE(pb.endsDoubleClick()) << "only while its mouseUp is delivered";
  // Only the release that ends a double click says so.
  const std::string order = c.events;
  // Walks the expected letters. Each U must have recorded true exactly when it comes straight
  // after a 2. The ASSERT stops a missing record from reading past the vector.
  std::size_t up = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != 'U') continue;
    ASSERT_LT(up, endsDoubleClick.size());
    EXPECT_EQ(endsDoubleClick[up], i > 0 && order[i - 1] == '2') << "release " << up;
    ++up;
  }
}

using S = Step;
// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PictureBoxMouseOrder,
    ::testing::Values(
        MouseOrderCase{"click", {S::Press, S::Release}, "DUC"},
        MouseOrderCase{"double_click", {S::Press, S::Release, S::DoubleClick, S::Release}, "DUC2U"},
        MouseOrderCase{"double_click_then_click",
                       {S::Press, S::Release, S::DoubleClick, S::Release, S::Press, S::Release}, "DUC2UDUC"},
        MouseOrderCase{"two_double_clicks",
                       {S::Press, S::Release, S::DoubleClick, S::Release, S::Press, S::Release, S::DoubleClick,
                        S::Release},
                       "DUC2UDUC2U"},
        // A release away from the surface ends the press but is no click.
        MouseOrderCase{"release_outside", {S::Press, S::ReleaseOutside}, "DU"},
        // A double click whose release never came: the next press starts afresh.
        MouseOrderCase{"lost_double_click_release", {S::Press, S::Release, S::DoubleClick, S::Press, S::Release},
                       "DUC2DUC"}),
    [](const ::testing::TestParamInfo<MouseOrderCase>& info) { return std::string(info.param.name); });

// A handler of the release may delete the surface: nothing follows.
TEST(PictureBoxMouse, ASurfaceDeletedByItsReleaseIsNotTouched) {
  auto* pb = new PictureBox;
  pb->resize(200, 100);
  pb->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pb));
  int clicks = 0;
  // With pb as context, the connection goes away with the surface it deletes.
  QObject::connect(pb, &PictureBox::mouseUp, pb, [pb](int, int, double, double) { delete pb; });
  QObject::connect(pb, &PictureBox::clicked, [&](int, int, double, double) { ++clicks; });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), pb->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pb, &press);
  // The QPointer turns null when the surface is deleted, so the test can see the deletion without
  // touching freed memory.
  QPointer<PictureBox> watch(pb);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), pb->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pb, &release);
  EXPECT_TRUE(watch.isNull());
  // No click may be emitted once the release handler has deleted the surface.
  EXPECT_EQ(clicks, 0);
}

// A grid, a filled circle, a filled triangle, a box outline and a line of text, saved for checking
// by eye. Only the save itself is asserted.
TEST(PictureBoxPicture, SavedDrawingLooksRight) {
  auto pb = Surface(240, 160);
  ASSERT_TRUE(pb->setScale(-120, -80, 240, 160));
  pb->setBackColor(QColor(230, 230, 230));
  pb->cls();
  for (int x = -120; x <= 120; x += 20) pb->line(x, -80, x, 80, QColor(180, 180, 180));
  for (int y = -80; y <= 80; y += 20) pb->line(-120, y, 120, y, QColor(180, 180, 180));
  // The fill colour is set before the filled shapes that use it.
  pb->setFillColor(Qt::yellow);
  pb->circle(0, 0, 50, Qt::darkBlue, true);
  pb->polygon({{-100, 60}, {-60, 20}, {-20, 60}}, Qt::darkGreen, true);
  pb->box(40, 20, 100, 60, Qt::red, false);
  pb->setCurrentPos(-20, -8);
  pb->setFontSize(10);
  pb->print("centre");
  EXPECT_TRUE(pb->image().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/picture_box_drawing.png")));
}

}  // namespace

int main(int argc, char** argv) {
  // Every PictureBox is a widget, so the QApplication comes first. It also takes its own options
  // out of argv before gtest reads the rest.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
