// Gauges drawn on a host picture, offscreen.
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

#include "gauge_fixture.h"

namespace gauge_test {
namespace {

const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

class Drawing : public GaugeHost {
 protected:
  void SetUp() override {
    GaugeHost::SetUp();
    pic->setBackColor(kGrey);
    pic->cls();
  }
  QImage Draw() {
    EXPECT_EQ(ctrl->AfficheTout(pic->hDC()), 0);
    return pic->image();
  }
  // Pixels that are neither the background nor white.
  static int Marked(const QImage& img, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        if (!img.rect().contains(x, y)) continue;
        const QColor c(img.pixel(x, y));
        if (c != kGrey && c != kWhite) ++n;
      }
    return n;
  }
};

TEST_F(Drawing, LinearGaugeLiesAlongItsSegmentWithItsNameOnAWhiteBox) {
  Add(0, 50, 150, 350, 150);
  const QImage img = Draw();
  img.save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/gauge_linear_on_grey.png"));
  const double tw = pic->textWidth("J1");
  // The gauge: a band 15 pixels thick from x 50 to 350 on either side of the name.
  EXPECT_GT(Marked(img, QRect(55, 143, 130, 15)), 600);
  EXPECT_GT(Marked(img, QRect(230, 143, 115, 15)), 500);
  EXPECT_EQ(Marked(img, QRect(0, 0, 400, 141)), 0);
  EXPECT_EQ(Marked(img, QRect(0, 142, 48, 20)), 0);
  EXPECT_EQ(Marked(img, QRect(353, 142, 47, 20)), 0);
  // White parts of the image let the picture show through: white only in
  // the name box, which starts 2 pixels left of the midpoint.
  const double th = pic->textHeight("J1");
  const QRect nameBox(QPoint(198, 150), QPoint(static_cast<int>(std::lround(200 + tw)),
                                               static_cast<int>(std::lround(150 + th))));
  EXPECT_EQ(Count(img, kWhite) - Count(img, kWhite, nameBox), 0);
  EXPECT_EQ(QColor(img.pixel(198, 151)), kWhite);
  EXPECT_GT(Count(img, kBlack, nameBox), 10);  // the name, in black
  EXPECT_GT(Count(img, kWhite, nameBox), 20);
  EXPECT_EQ(paints, 0);  // drawing raises no event
}

TEST_F(Drawing, GaugeIsTurnedAlongItsSegment) {
  Add(0, 100, 40, 100, 260);   // upright
  Add(2, 200, 60, 360, 220);   // slider at 45 degrees, 8 pixels thick
  const QImage img = Draw();
  EXPECT_GT(Marked(img, QRect(93, 45, 15, 90)), 500);
  EXPECT_EQ(Marked(img, QRect(0, 0, 90, 300)), 0);
  EXPECT_EQ(Marked(img, QRect(111, 0, 80, 300)), 0);
  // Along the diagonal of the slider, off the name: marked; well off it: not.
  int on = 0;
  for (int k = 10; k < 60; ++k) on += Marked(img, QRect(200 + k, 60 + k, 1, 1));
  EXPECT_GE(on, 48);
  EXPECT_EQ(Marked(img, QRect(300, 60, 60, 60)), 0);
  EXPECT_EQ(Marked(img, QRect(200, 160, 60, 60)), 0);
}

TEST_F(Drawing, HostFontColourAndPositionAreRestored) {
  pic->setFontSize(14);
  pic->setFontBold(true);
  pic->setForeColor(Qt::red);
  pic->setCurrentPos(12.5, 34.25);
  Add(0, 50, 150, 350, 150);
  Add(1, 20, 20, 80, 80);
  Draw();
  EXPECT_DOUBLE_EQ(pic->fontSize(), 14);
  EXPECT_TRUE(pic->fontBold());
  EXPECT_EQ(pic->foreColor(), QColor(Qt::red));
  EXPECT_DOUBLE_EQ(pic->currentX(), 12.5);
  EXPECT_DOUBLE_EQ(pic->currentY(), 34.25);
  // The name was written in black, 8 points, not in the host's red.
  EXPECT_EQ(Count(pic->image(), Qt::red), 0);
}

TEST_F(Drawing, RosetteLandsAtTheTopLeftCornerWhicheverWayItWasGiven) {
  Add(1, 300, 200, 200, 100);  // end point above and left of the start
  const QImage img = Draw();
  // Side of the square of the same diagonal: 100 pixels, opaque.
  EXPECT_EQ(Count(img, kGrey, QRect(200, 100, 100, 100)), 0);
  EXPECT_EQ(Marked(img, QRect(0, 0, 400, 99)), 0);
  EXPECT_EQ(Marked(img, QRect(0, 0, 199, 300)), 0);
  EXPECT_EQ(Count(img, kGrey, QRect(0, 200, 400, 100)), 400 * 100);
  // The name box begins 4 units right of and below that corner, less the pad.
  EXPECT_EQ(QColor(img.pixel(202, 105)), kWhite);
  EXPECT_GT(Count(img, kBlack, QRect(204, 104, 20, 14)), 5);

  // A wider rectangle: the side is the diagonal over root 2.
  ctrl->DeleteAll();
  Add(1, 100, 100, 180, 160);  // diagonal 100: side 71
  const QImage wide = Draw();
  EXPECT_EQ(Count(wide, kGrey, QRect(100, 100, 71, 71)), 0);
  EXPECT_EQ(Count(wide, kGrey, QRect(171, 100, 20, 71)), 20 * 71);
}

TEST_F(Drawing, HiddenAndDeletedGaugesAreSkipped) {
  Add(0, 20, 50, 380, 50);
  Add(0, 20, 150, 380, 150);
  Add(0, 20, 250, 380, 250);
  ASSERT_EQ(ctrl->Put(J::kVisible, Value::MakeInt32(1), Value::MakeBool(false)), 0);
  ASSERT_EQ(ctrl->DeleteJauge(2), 0);
  const QImage img = Draw();
  EXPECT_EQ(CountNot(img, kGrey, QRect(0, 0, 400, 200)), 0);
  EXPECT_GT(Marked(img, QRect(20, 240, 360, 20)), 1000);
  // Affiche on a hidden gauge draws nothing; on the visible one, it draws.
  pic->cls();
  EXPECT_EQ(ctrl->Affiche(pic->hDC(), 1), 0);
  EXPECT_EQ(CountNot(pic->image(), kGrey), 0);
  EXPECT_EQ(ctrl->Affiche(pic->hDC(), 3), 0);
  EXPECT_GT(CountNot(pic->image(), kGrey), 1000);
}

TEST_F(Drawing, GaugesFarOutsideOrTooSmallAreNotDrawnNorNamed) {
  struct Case {
    const char* what;
    double left, top, width, height;  // user scale of the 400 x 300 picture
    int type;
    double x1, y1, x2, y2;
    bool drawn;
  };
  const Case cases[] = {
      {"end more than a view left", 0, 0, 400, 300, 0, -401, 100, 100, 100, false},
      {"end just within a view left", 0, 0, 400, 300, 0, -399, 100, 100, 100, true},
      {"end more than two views down", 0, 0, 400, 300, 0, 100, 100, 100, 601, false},
      {"zoomed far out: under 2 pixels", 0, 0, 40000, 30000, 0, 1000, 1000, 1150, 1000, false},
      {"slider thinner than 2 pixels", 0, 0, 400 / 0.15, 300 / 0.15, 2, 100, 1000, 1100, 1000, false},
      {"linear gauge at the same scale", 0, 0, 400 / 0.15, 300 / 0.15, 0, 100, 1000, 1100, 1000, true},
      {"rosette under 2 pixels", 0, 0, 40000, 30000, 1, 1000, 1000, 1100, 1100, false},
      {"negative origin", -200, -150, 400, 300, 0, -150, 0, 150, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pic->setScale(c.left, c.top, c.width, c.height));
    pic->cls();
    if (ctrl->NbJauge() != 0) ctrl->DeleteAll();
    Add(c.type, c.x1, c.y1, c.x2, c.y2);
    const QImage img = Draw();
    EXPECT_EQ(CountNot(img, kGrey) > 0, c.drawn);
  }
  // The last case: the gauge crosses the middle of the picture.
  EXPECT_GT(Marked(pic->image(), QRect(55, 143, 130, 15)), 600);
}

TEST_F(Drawing, Errors) {
  Add(0, 50, 150, 350, 150);
  EXPECT_EQ(ctrl->Affiche(pic->hDC(), 257), J::kSubscriptOutOfRange);
  EXPECT_EQ(ctrl->Affiche(pic->hDC(), -1), J::kSubscriptOutOfRange);
  // A handle that is no picture of this host: nothing drawn anywhere.
  PictureBox stranger;
  stranger.setSurfaceSize(400, 300);
  stranger.cls();
  EXPECT_EQ(ctrl->AfficheTout(stranger.hDC()), J::kObjectNotSet);
  EXPECT_EQ(ctrl->AfficheTout(0), J::kObjectNotSet);
  EXPECT_EQ(CountNot(stranger.image(), kWhite), 0);
  EXPECT_EQ(CountNot(pic->image(), kGrey), 0);
}

// A speckle pattern of grey blobs, as photographed specimens show.
QImage Speckle(int w, int h, quint32 seed) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(200, 200, 200));
  QRandomGenerator rng(seed);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  for (int k = 0; k < w * h / 40; ++k) {
    const int g = 20 + static_cast<int>(rng.bounded(120));
    p.setBrush(QColor(g, g, g));
    const double r = 1.0 + rng.bounded(2.5);
    p.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h)), r, r);
  }
  return img;
}

TEST_F(Drawing, SavedPictureOfTheThreeKindsOnASpeckle) {
  pic->setSurfaceSize(480, 360);
  pic->setPicture(Speckle(480, 360, 12345));
  pic->cls();
  // The host redraws the picture and its gauges on every JPaint.
  onPaint = [this] { ctrl->AfficheTout(pic->hDC()); };
  Add(0, 60, 300, 220, 200);  // linear gauge, about 32 degrees up
  Add(2, 260, 40, 450, 130);  // slider
  Add(1, 280, 180, 420, 320, "Rosette A");
  Add(0, 40, 40, 40, 200, "Vertical");
  ASSERT_EQ(ctrl->AfficheTout(pic->hDC()), 0);
  const QImage img = pic->image();
  EXPECT_TRUE(img.save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/gauges_on_speckle.png")));
  // The rosette (a 140 x 140 square) is opaque: its white covers the speckle.
  const QRect rosette(282, 182, 136, 136);
  EXPECT_GT(Count(img, kWhite, rosette), 5000);
  EXPECT_EQ(Count(img, QColor(200, 200, 200), rosette), 0);
  // Elsewhere the speckle is untouched.
  EXPECT_EQ(pic->image().copy(0, 0, 20, 360), Speckle(480, 360, 12345).copy(0, 0, 20, 360));
  // Renaming through the table and a redraw: the new name shows.
  ASSERT_EQ(ctrl->Put(J::kJName, Value::MakeInt32(1), Value::MakeText("Strain 1")), 0);
  ASSERT_EQ(PutEnabled(1, true), 0);  // clears and repaints
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(pic->image().save(QStringLiteral(VQ_TEST_OUTPUT_DIR "/gauges_on_speckle_renamed.png")));
}

}  // namespace
}  // namespace gauge_test
