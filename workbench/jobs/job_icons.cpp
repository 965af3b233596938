/*
 * Draws each job icon with QPainter into a transparent 32 x 32 pixmap, with one switch branch per
 * JobIcon value. The branches are built from a few shared helpers: a sheet with a folded corner,
 * ruled lines, a framed landscape with a hill and a sun, and a round lettered badge. JobPixmap
 * scales that drawing to the asked size, and MakeJobIcon puts a 16 and a 32 pixel copy into one
 * QIcon.
 */
#include "jobs/job_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vq::jobs {

namespace {

// A sheet of paper with a folded corner, in a 32 x 32 box.
void Sheet(QPainter& p, const QColor& fill, const QRectF& r = QRectF(7, 3, 18, 26)) {
  // The outline cuts a 6-unit diagonal off the top-right corner, and the two drawLine calls add
  // the fold's inner edges. With the default rectangle the cut runs from (19,3) to (25,9).
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 6, r.top());
  path.lineTo(r.right(), r.top() + 6);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1.2));
  p.setBrush(fill);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
  p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

// Lines lie 4 units apart, starting 10 below r's top and inset 3 on each side. With r =
// (7,3,18,26) and count 4 they fall at y 13, 17, 21 and 25, from x 10 to 22. Nothing stops a large
// count from drawing past r's bottom.
void TextLines(QPainter& p, const QRectF& r, int count, const QColor& c = QColor(110, 110, 110)) {
  p.setPen(QPen(c, 1.4));
  for (int i = 0; i < count; ++i) {
    double y = r.top() + 10 + i * 4;
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
  }
}

// The hill's corners are fractions of r's width and height, so the same shape fits any rectangle.
// The pen is turned off after the frame, so the hill and the sun have no outline.
void Landscape(QPainter& p, const QRectF& r, const QColor& frame, const QColor& sky) {
  p.setPen(QPen(frame, 2));
  p.setBrush(sky);
  p.drawRect(r);
  QPainterPath hill;
  hill.moveTo(r.left() + 1, r.bottom() - 1);
  hill.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45);
  hill.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.75);
  hill.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.6);
  hill.lineTo(r.right() - 1, r.bottom() - 1);
  hill.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 140, 60));
  p.drawPath(hill);
  p.setBrush(QColor(250, 210, 40));
  p.drawEllipse(QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.28), r.width() * 0.1,
                r.width() * 0.1);
}

// The badge uses a fixed 15 x 15 circle at the lower right of the 32 box, whatever rectangle the
// sheet used. The bold 12 px font stays set on the painter afterwards.
void Badge(QPainter& p, const QColor& fill, const QString& text) {
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(16, 16, 15, 15));
  QFont f = p.font();
  f.setPixelSize(12);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(16, 16, 15, 15), Qt::AlignCenter, text);
}

}  // namespace

// Every shape is drawn in 32 x 32 coordinates, whatever size is asked for.
QPixmap JobPixmap(JobIcon which, int size) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
      case JobIcon::Notepad: {
        Sheet(p, QColor(255, 250, 200), QRectF(6, 5, 20, 24));
        TextLines(p, QRectF(6, 5, 20, 24), 4, QColor(90, 120, 200));
        p.setPen(QPen(QColor(60, 60, 60), 2));
        // Four rings at x 9, 13, 17 and 21 stick up over the sheet's top edge.
        for (int x = 9; x <= 23; x += 4) p.drawLine(QPointF(x, 3), QPointF(x, 7));
        break;
      }
      case JobIcon::Document:
        Sheet(p, Qt::white);
        TextLines(p, QRectF(7, 3, 18, 26), 4);
        break;
      case JobIcon::Trash: {
        p.setPen(QPen(QColor(50, 50, 50), 1.5));
        p.setBrush(QColor(170, 170, 180));
        p.drawRect(QRectF(7, 7, 18, 3));
        p.drawRect(QRectF(13, 4, 6, 3));
        QPainterPath bin;
        bin.moveTo(9, 11);
        bin.lineTo(23, 11);
        bin.lineTo(21, 29);
        bin.lineTo(11, 29);
        bin.closeSubpath();
        p.setBrush(QColor(200, 200, 210));
        p.drawPath(bin);
        for (int x = 13; x <= 19; x += 3) p.drawLine(QPointF(x, 14), QPointF(x, 26));
        break;
      }
      case JobIcon::DataFile:
        Sheet(p, QColor(225, 245, 225));
        TextLines(p, QRectF(7, 3, 18, 26), 3);
        Badge(p, QColor(40, 150, 60), "D");
        break;
      case JobIcon::Sequence:
        // The three sheets step 3 units down and left and are drawn back to front, so the lightest
        // one lies on top. Only that front sheet gets lines.
        Sheet(p, QColor(220, 230, 250), QRectF(11, 2, 16, 22));
        Sheet(p, QColor(230, 238, 252), QRectF(8, 5, 16, 22));
        Sheet(p, QColor(240, 245, 255), QRectF(5, 8, 16, 22));
        TextLines(p, QRectF(5, 8, 16, 22), 3, QColor(60, 90, 170));
        break;
      case JobIcon::Computer:
        p.setPen(QPen(QColor(50, 50, 50), 1.5));
        p.setBrush(QColor(200, 200, 205));
        p.drawRoundedRect(QRectF(4, 4, 24, 18), 2, 2);
        p.setBrush(QColor(40, 90, 170));
        p.drawRect(QRectF(7, 7, 18, 12));
        p.setBrush(QColor(180, 180, 185));
        p.drawRect(QRectF(13, 22, 6, 3));
        p.drawRect(QRectF(8, 25, 16, 3));
        break;
      case JobIcon::DataWithResult:
        Sheet(p, QColor(255, 235, 220));
        TextLines(p, QRectF(7, 3, 18, 26), 3);
        Badge(p, QColor(210, 40, 30), "!");
        break;
      case JobIcon::ReferenceNode:
        Landscape(p, QRectF(3, 6, 26, 20), QColor(30, 70, 170), QColor(170, 210, 255));
        break;
      case JobIcon::DeformedNode: {
        p.save();
        // Translating to the centre, shearing, then translating back leans the landscape about
        // (16,16), so it stays centred in the box.
        p.translate(16, 16);
        p.shear(0.25, 0);
        p.translate(-16, -16);
        Landscape(p, QRectF(3, 6, 24, 20), QColor(200, 100, 20), QColor(255, 220, 180));
        p.restore();
        break;
      }
      case JobIcon::Picture:
        Landscape(p, QRectF(4, 7, 24, 18), QColor(90, 90, 90), QColor(200, 225, 255));
        break;
      case JobIcon::Hint: {
        p.setPen(QPen(QColor(150, 100, 0), 1.5));
        p.setBrush(QColor(255, 215, 0));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        QPainterPath arrow;
        arrow.moveTo(8, 13);
        arrow.lineTo(17, 13);
        arrow.lineTo(17, 8);
        arrow.lineTo(25, 16);
        arrow.lineTo(17, 24);
        arrow.lineTo(17, 19);
        arrow.lineTo(8, 19);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 30, 30));
        p.drawPath(arrow);
        break;
      }
      case JobIcon::Edit: {
        Sheet(p, Qt::white);
        TextLines(p, QRectF(7, 3, 18, 26), 3);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(240, 180, 40));
        QPolygonF pencil;
        pencil << QPointF(26, 10) << QPointF(30, 14) << QPointF(16, 28) << QPointF(11, 29) << QPointF(12, 24);
        p.drawPolygon(pencil);
        break;
      }
    }
  }
  // Any size other than 32 is a smooth rescale of the same drawing. Because the source is square,
  // the result is size x size.
  if (size == 32) return pm;
  return pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The two pixmaps let Qt pick the nearer size instead of scaling one picture at draw time.
QIcon MakeJobIcon(JobIcon which) {
  QIcon icon;
  icon.addPixmap(JobPixmap(which, 16));
  icon.addPixmap(JobPixmap(which, 32));
  return icon;
}

}  // namespace vq::jobs
