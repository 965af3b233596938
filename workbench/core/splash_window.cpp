/*
 * Draws the splash window's two pictures in code, once, and shows one chosen at random in a label
 * centred in the window. The pictures sit in a static list built on first use, so the constructor,
 * SetPicture and PictureName all index the same images, and index_ stays a valid index into it. An
 * event filter on the label turns mouse moves over the picture into the picture's name on the
 * status line.
 */
#include "core/splash_window.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "core/main_form.h"

namespace vq::wb {

namespace {

// Size of each picture; the window is made 16 pixels larger each way, leaving a margin around the
// label.
constexpr int kWidth = 360;
constexpr int kHeight = 220;

void DrawTitle(QImage& image, const QString& subtitle) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // A 58-pixel band at the foot, black at alpha 150, darkens the picture under the title and
  // subtitle.
  QRect band(0, kHeight - 58, kWidth, 58);
  p.fillRect(band, QColor(0, 0, 0, 150));
  QFont title = p.font();
  title.setPointSize(20);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  // The title takes the upper part of the band and the subtitle, drawn next, the lower part.
  p.drawText(band.adjusted(14, 4, -14, -22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velquin"));
  QFont small = p.font();
  small.setPointSize(9);
  small.setBold(false);
  p.setFont(small);
  p.setPen(QColor(220, 220, 220));
  p.drawText(band.adjusted(14, 30, -14, -4), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::NoBrush);
  // Drawn at width - 1 and height - 1 so the one-pixel frame lies inside the image.
  p.drawRect(0, 0, kWidth - 1, kHeight - 1);
}

// A speckle painted on a specimen, as the camera sees it.
QImage SpecklePicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(QColor(214, 214, 210));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // A fixed seed gives the same speckle on every run.
  QRandomGenerator rng(20240611u);
  for (int i = 0; i < 2600; ++i) {
    double x = rng.bounded(static_cast<double>(kWidth));
    double y = rng.bounded(static_cast<double>(kHeight));
    // Dots of radius 0.8 to 3.2 pixels in dark greys 10..79 on the light ground.
    double r = 0.8 + rng.bounded(2.4);
    int g = 10 + rng.bounded(70);
    p.setBrush(QColor(g, g, g));
    p.drawEllipse(QPointF(x, y), r, r);
  }
  // The painter is ended before DrawTitle opens its own painter on the same image.
  p.end();
  DrawTitle(image, QStringLiteral("Displacement and strain fields by image correlation"));
  return image;
}

// A strain map around a hole in a plate, blue to red.
QImage StrainMapPicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // The hole centre sits 20 pixels above the middle, keeping it clear of the title band.
  const double cx = kWidth / 2.0, cy = kHeight / 2.0 - 20, hole = 30.0;
  for (int y = 0; y < kHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      double dx = x - cx, dy = y - cy;
      double r2 = dx * dx + dy * dy;
      if (r2 < hole * hole) {
        line[x] = qRgb(40, 40, 48);
        continue;
      }
      // Stress concentration of a hole under tension along x.
      double c2 = r2 > 0 ? (dy * dy - dx * dx) / r2 : 0.0;
      double a = hole * hole / r2;
      // At the hole edge a = 1: on the vertical through the centre c2 = 1 and t = 0.35 + 0.45 *
      // 2.5 * 2 = 2.6, clamped to 1 (red); on the horizontal c2 = -1 and t = -0.1, clamped to 0
      // (blue); far away t tends to 0.35.
      double t = std::clamp(0.35 + 0.45 * a * (1.0 + 1.5 * c2) * (1.0 + a), 0.0, 1.0);
      // Sixteen flat bands instead of a smooth gradient.
      t = std::floor(t * 16) / 16;  // a map of levels
      // The same blue-green-red ramp as palette 0 of ValueColor, clamped here with min: t = 0.5
      // gives c = 510 and (0, 255, 50).
      double c = 1020 * t;
      int red = c <= 510 ? 0 : std::min(255, static_cast<int>(c - 460));
      int green = std::min(255, static_cast<int>(c <= 510 ? c : 1020 - c));
      int blue = c <= 510 ? std::min(255, static_cast<int>(560 - c)) : 0;
      line[x] = qRgb(red, green, blue);
    }
  }
  DrawTitle(image, QStringLiteral("Strain map around a hole, plate in tension"));
  return image;
}

}  // namespace

// A function-local static: built at the first call and shared by every later one.
const std::vector<Pub::Picture>& Pub::Pictures() {
  static const std::vector<Picture> pictures = {
      {QStringLiteral("Speckle pattern on a specimen"), SpecklePicture()},
      {QStringLiteral("Strain map around a hole"), StrainMapPicture()},
  };
  return pictures;
}

Pub::Pub(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Pub"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(96, 104, 116));
  setPalette(pal);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("PubPicture"));
  picture_->setMouseTracking(true);
  picture_->installEventFilter(this);
  setMouseTracking(true);
  resize(kWidth + 16, kHeight + 16);
  // A random index in 0 .. count - 1 picks the picture shown at start.
  SetPicture(static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(Pictures().size()))));
}

void Pub::SetPicture(int index) {
  const auto& pictures = Pictures();
  // Any out-of-range index falls back to the first picture, so PictureName can index without a
  // check.
  if (index < 0 || index >= static_cast<int>(pictures.size())) index = 0;
  index_ = index;
  picture_->setPixmap(QPixmap::fromImage(pictures[static_cast<std::size_t>(index)].image));
  picture_->resize(pictures[static_cast<std::size_t>(index)].image.size());
  // The label is resized first because centring uses its size.
  CentreInParent();
}

QString Pub::PictureName() const { return Pictures()[static_cast<std::size_t>(index_)].name; }

void Pub::CentreInParent() {
  // Without a parent only the picture is centred in the window.
  if (QWidget* p = parentWidget()) move((p->width() - width()) / 2, (p->height() - height()) / 2);
  picture_->move((width() - picture_->width()) / 2, (height() - picture_->height()) / 2);
}

bool Pub::eventFilter(QObject* watched, QEvent* event) {
  // Only mouse moves over the picture are taken; every other event goes on to the base filter.
  if (watched == picture_ && event->type() == QEvent::MouseMove) {
    ShowStatus(PictureName());
    return true;  // not the empty client area's help line
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vq::wb
