/*
 * Keeps an off-screen RGB32 image per widget that drawing calls (lines, boxes, circles, polygons,
 * points, text, pictures) paint into. Their coordinates are in user units, mapped to pixels by the
 * scale mode. A current position, moved by line, box, circle, pset and print, is where lineTo and
 * print start from. paintEvent shows that image and then paints the overlays, shapes kept in user
 * units and redrawn on every paint, never written into the image. Each surface registers an
 * integer handle in a process-wide table that FromHdc reads, and mouse events leave as signals
 * with button and shift codes and user coordinates, clicks and double clicks told apart.
 */
#include "picture_box.h"

#include "bmp_file.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace vq {

namespace {

// Handles of the surfaces alive in the process (one GUI thread).
QHash<int, PictureBox*>& HandleTable() {
  // Filled by the constructor and emptied by the destructor, so it holds only surfaces still
  // alive.
  static QHash<int, PictureBox*> table;
  return table;
}

int NextHandle() {
  // The first handle given is 0x10001; later ones count up, skipping any still in the table, so
  // two live surfaces never share one.
  static int next = 0x10000;
  for (;;) {
    ++next;
    if (next <= 0) next = 0x10000;
    if (!HandleTable().contains(next)) return next;
  }
}

// Pixel coordinates are kept within a range that every painter handles; far
// away points still give the right direction for lines that cross the view.
constexpr double kPixelLimit = 1.0e6;

// NaN becomes 0 and infinities become plus or minus the limit, so later int casts stay defined.
double ClampPixel(double v) {
  if (std::isnan(v)) return 0.0;
  return std::clamp(v, -kPixelLimit, kPixelLimit);
}

// Rounds halves upwards: 2.5 gives 3, and -2.5 gives -2.
int RoundPixel(double v) { return static_cast<int>(std::floor(ClampPixel(v) + 0.5)); }

// With 1440 twips to the inch this is 96 pixels per inch, the resolution the image is given below.
constexpr double kTwipsPerPixel = 15.0;
// So the Points mode has 15 / 20 = 0.75 points per pixel.
constexpr double kTwipsPerPoint = 20.0;

// Any button other than these three adds no bit.
int ButtonCode(Qt::MouseButtons b) {
  int code = 0;
  if (b & Qt::LeftButton) code |= LeftButton;
  if (b & Qt::RightButton) code |= RightButton;
  if (b & Qt::MiddleButton) code |= MiddleButton;
  return code;
}

// Modifiers other than these three add no bit.
int ShiftCodeOf(Qt::KeyboardModifiers m) {
  int code = 0;
  if (m & Qt::ShiftModifier) code |= ShiftKey;
  if (m & Qt::ControlModifier) code |= CtrlKey;
  if (m & Qt::AltModifier) code |= AltKey;
  return code;
}

// An image already in a 32-bit layout comes back as it is, so its scan lines can be read as QRgb
// without a copy.
QImage AsRgb32(const QImage& src) {
  if (src.format() == QImage::Format_RGB32 || src.format() == QImage::Format_ARGB32) return src;
  return src.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// The low byte is red, then green, then blue: 255 gives (255, 0, 0), and 65280 gives (0, 255, 0).
QColor ColorFromRgbValue(long rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// The inverse of ColorFromRgbValue: (255, 0, 0) gives 255, and (0, 0, 255) gives 16711680.
long RgbValue(const QColor& c) { return c.red() + 256L * c.green() + 65536L * c.blue(); }

// Nearest-neighbour copy: the centre of each destination pixel is mapped back into srcRect, and
// only the part of dstRect inside dst is written. Empty rectangles or images write nothing.
void StretchNearest(QImage& dst, const QRect& dstRect, const QImage& src, const QRect& srcRect) {
  if (dst.isNull() || src.isNull() || dstRect.width() <= 0 || dstRect.height() <= 0 ||
      srcRect.width() <= 0 || srcRect.height() <= 0)
    return;
  const QImage s = AsRgb32(src);
  const QRect visible = dstRect.intersected(dst.rect());
  if (visible.isEmpty()) return;
  // Source pixels per destination pixel: srcRect 4 wide into dstRect 8 wide gives 0.5, so
  // destination column 3 (centre 3.5) reads source column floor(1.75) = 1.
  const double fx = static_cast<double>(srcRect.width()) / dstRect.width();
  const double fy = static_cast<double>(srcRect.height()) / dstRect.height();
  for (int y = visible.top(); y <= visible.bottom(); ++y) {
    // The min keeps rounding at the last row inside srcRect.
    const int sy = srcRect.top() + std::min(srcRect.height() - 1,
                                            static_cast<int>(std::floor((y - dstRect.top() + 0.5) * fy)));
    // srcRect may reach past the image; such rows and columns are skipped, leaving the destination
    // as it was.
    if (sy < 0 || sy >= s.height()) continue;
    const QRgb* srow = reinterpret_cast<const QRgb*>(s.constScanLine(sy));
    for (int x = visible.left(); x <= visible.right(); ++x) {
      const int sx = srcRect.left() + std::min(srcRect.width() - 1,
                                               static_cast<int>(std::floor((x - dstRect.left() + 0.5) * fx)));
      if (sx < 0 || sx >= s.width()) continue;
      // The alpha byte is forced to opaque, whatever the source held.
      dst.setPixel(x, y, srow[sx] | 0xFF000000u);
    }
  }
}

// Draws srcRect turned clockwise by angleDegrees (y pointing down) with its centre at (cx, cy),
// skipping source pixels whose RGB equals that of `transparent`. Each destination pixel in the
// turned rectangle's bounds is mapped back into the source, nearest neighbour, so no holes appear.
void DrawRotatedTransparent(QImage& dst, double cx, double cy, const QImage& src, const QRect& srcRect,
                            double angleDegrees, QRgb transparent) {
  if (dst.isNull() || src.isNull() || srcRect.width() <= 0 || srcRect.height() <= 0) return;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(angleDegrees)) return;
  const QImage s = AsRgb32(src);
  const double a = angleDegrees * std::acos(-1.0) / 180.0;
  const double c = std::cos(a), sn = std::sin(a);
  const double hw = srcRect.width() / 2.0, hh = srcRect.height() / 2.0;
  // Bounding box of the turned rectangle.
  const double ex = std::abs(hw * c) + std::abs(hh * sn);
  // At 90 degrees a 10 by 4 source (hw 5, hh 2) gives ex = 2 and ey = 5: the box is 4 wide and 10
  // high.
  const double ey = std::abs(hw * sn) + std::abs(hh * c);
  // One pixel of slack on each side, then clipped to the destination; non-finite inputs were
  // refused above.
  const int x0 = std::max(0, static_cast<int>(std::floor(ClampPixel(cx - ex))) - 1);
  const int x1 = std::min(dst.width() - 1, static_cast<int>(std::ceil(ClampPixel(cx + ex))) + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(ClampPixel(cy - ey))) - 1);
  const int y1 = std::min(dst.height() - 1, static_cast<int>(std::ceil(ClampPixel(cy + ey))) + 1);
  // Only RGB is compared, so the alpha bytes of the key and the source do not matter.
  const QRgb key = transparent & 0x00FFFFFFu;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      // Inverse of the clockwise turn (y downwards).
      const double rx = dx * c + dy * sn;
      const double ry = -dx * sn + dy * c;
      // At angle 0 with hw = 5, the pixel whose centre lies 4.5 left of cx gives sx = floor(0.5) =
      // 0, the first column.
      const int sx = static_cast<int>(std::floor(rx + hw));
      const int sy = static_cast<int>(std::floor(ry + hh));
      if (sx < 0 || sy < 0 || sx >= srcRect.width() || sy >= srcRect.height()) continue;
      const int px = srcRect.left() + sx, py = srcRect.top() + sy;
      if (px < 0 || py < 0 || px >= s.width() || py >= s.height()) continue;
      const QRgb v = s.pixel(px, py);
      if ((v & 0x00FFFFFFu) == key) continue;
      dst.setPixel(x, y, v | 0xFF000000u);
    }
  }
}

// The 8-point font is drawn without antialiasing, so text pixels keep exact colours. The
// opaque-paint attribute holds because paintEvent covers the whole widget with the image, and
// mouse tracking makes mouseMove fire with no button held.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  hdc_ = NextHandle();
  HandleTable().insert(hdc_, this);
  textFont_ = QFont(QWidget::font().family(), 8);
  textFont_.setStyleStrategy(QFont::NoAntialias);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

PictureBox::~PictureBox() { HandleTable().remove(hdc_); }

// Null for a handle never given or one whose surface is destroyed.
PictureBox* PictureBox::FromHdc(int hdc) { return HandleTable().value(hdc, nullptr); }

// At least 1, so the scale divisions never divide by zero and the image is never empty.
int PictureBox::pixelWidth() const { return std::max(1, width()); }
int PictureBox::pixelHeight() const { return std::max(1, height()); }

void PictureBox::setSurfaceSize(int w, int h) {
  resize(std::max(1, w), std::max(1, h));
  ensureImage();
}

// Runs from const methods as well, so image_ can be replaced here. A new image is made only when
// the size differs: it is filled with the back colour and the old one is drawn at its top-left. So
// shrinking crops from the right and bottom, and growing adds back colour there.
void PictureBox::ensureImage() const {
  const QSize want(pixelWidth(), pixelHeight());
  if (!image_.isNull() && image_.size() == want) return;
  QImage next(want, QImage::Format_RGB32);
  // 96 dots per inch, so that font sizes in points give the same pixels
  // on every screen and offscreen.
  next.setDotsPerMeterX(3780);
  next.setDotsPerMeterY(3780);
  next.fill(backColor_);
  if (!image_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
}

// The reference stays valid only until the next resize replaces image_.
const QImage& PictureBox::image() const {
  ensureImage();
  return image_;
}

// ---- scale ----

void PictureBox::setScaleMode(ScaleMode mode) {
  // On entering User mode from another mode the present extent is kept, so coordinates do not
  // jump: 200 pixels wide in Twips becomes width_ = 3000. The getters read mode_ before it changes
  // below.
  if (mode == ScaleMode::User) {
    if (mode_ != ScaleMode::User) {
      left_ = scaleLeft();
      top_ = scaleTop();
      width_ = scaleWidth();
      height_ = scaleHeight();
    }
  }
  mode_ = mode;
}

// A zero extent would make toPixel divide by zero, so it is refused; a negative one flips the
// axis. setScale(0, 100, 100, -100) on 200 by 200 pixels puts y = 100 at pixel row 0 and y = 0 at
// row 200.
bool PictureBox::setScale(double left, double top, double width, double height) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) || !std::isfinite(height) ||
      width == 0.0 || height == 0.0)
    return false;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  mode_ = ScaleMode::User;
  return true;
}

// Modes other than User have their origin at the top-left pixel.
double PictureBox::scaleLeft() const { return mode_ == ScaleMode::User ? left_ : 0.0; }
double PictureBox::scaleTop() const { return mode_ == ScaleMode::User ? top_ : 0.0; }
// In Points mode, 200 pixels wide gives 200 * 0.75 = 150.
double PictureBox::scaleWidth() const {
  return mode_ == ScaleMode::User ? width_ : pixelWidth() * unitsPerPixelX(mode_);
}
double PictureBox::scaleHeight() const {
  return mode_ == ScaleMode::User ? height_ : pixelHeight() * unitsPerPixelY(mode_);
}

// The setters enter User mode first, so the other three extents keep their present values.
void PictureBox::setScaleLeft(double v) {
  if (!std::isfinite(v)) return;
  setScaleMode(ScaleMode::User);
  left_ = v;
}
void PictureBox::setScaleTop(double v) {
  if (!std::isfinite(v)) return;
  setScaleMode(ScaleMode::User);
  top_ = v;
}
bool PictureBox::setScaleWidth(double v) {
  if (!std::isfinite(v) || v == 0.0) return false;
  setScaleMode(ScaleMode::User);
  width_ = v;
  return true;
}
bool PictureBox::setScaleHeight(double v) {
  if (!std::isfinite(v) || v == 0.0) return false;
  setScaleMode(ScaleMode::User);
  height_ = v;
  return true;
}

// User mode asked while another mode is active gives that mode's ratio. In User mode, width_ =
// 1000 over 200 pixels gives 5 units per pixel.
double PictureBox::unitsPerPixelX(ScaleMode m) const {
  switch (m) {
    case ScaleMode::User: return mode_ == ScaleMode::User ? width_ / pixelWidth() : unitsPerPixelX(mode_);
    case ScaleMode::Twips: return kTwipsPerPixel;
    case ScaleMode::Points: return kTwipsPerPixel / kTwipsPerPoint;
    case ScaleMode::Pixels: return 1.0;
  }
  return 1.0;
}

double PictureBox::unitsPerPixelY(ScaleMode m) const {
  switch (m) {
    case ScaleMode::User: return mode_ == ScaleMode::User ? height_ / pixelHeight() : unitsPerPixelY(mode_);
    case ScaleMode::Twips: return kTwipsPerPixel;
    case ScaleMode::Points: return kTwipsPerPixel / kTwipsPerPoint;
    case ScaleMode::Pixels: return 1.0;
  }
  return 1.0;
}

// Converts a length between modes through pixels: 300 twips is 300 / 15 = 20 pixels, which is 20 *
// 0.75 = 15 points.
double PictureBox::scaleX(double value, ScaleMode from, ScaleMode to) const {
  return value / unitsPerPixelX(from) * unitsPerPixelX(to);
}

double PictureBox::scaleY(double value, ScaleMode from, ScaleMode to) const {
  return value / unitsPerPixelY(from) * unitsPerPixelY(to);
}

// With scaleLeft 10 and 0.5 units per pixel, x = 60 gives (60 - 10) / 0.5 = 100.
double PictureBox::toPixelX(double x) const { return (x - scaleLeft()) / unitsPerPixelX(mode_); }
double PictureBox::toPixelY(double y) const { return (y - scaleTop()) / unitsPerPixelY(mode_); }
double PictureBox::fromPixelX(double px) const { return scaleLeft() + px * unitsPerPixelX(mode_); }
double PictureBox::fromPixelY(double py) const { return scaleTop() + py * unitsPerPixelY(mode_); }

// The same mapping as toPixelX and toPixelY, as a transform for a QPainter.
QTransform PictureBox::userToPixel() const {
  const double sx = 1.0 / unitsPerPixelX(mode_), sy = 1.0 / unitsPerPixelY(mode_);
  return QTransform(sx, 0, 0, sy, -scaleLeft() * sx, -scaleTop() * sy);
}

// Clamped and rounded, so far-off or NaN coordinates still give a usable pixel.
QPoint PictureBox::pixelPoint(double x, double y) const { return {RoundPixel(toPixelX(x)), RoundPixel(toPixelY(y))}; }

// ---- drawing state ----

void PictureBox::setBackColor(const QColor& c) { backColor_ = c; }

// NaN, zero or negative sizes leave the font as it is; larger sizes are capped at 2048 points.
void PictureBox::setFontSize(double points) {
  if (std::isfinite(points) && points > 0) textFont_.setPointSizeF(std::min(points, 2048.0));
}

// A pen width of 0 is Qt's one-pixel cosmetic pen. The square cap makes lines cover their end
// pixels. Antialiasing is off, so XOR and invert act on whole pixels: a second XOR draw of the
// same shape restores what was there.
void PictureBox::setupPainter(QPainter& p, const QColor& color) const {
  QPen pen(color);
  pen.setWidth(drawWidth_ > 1 ? drawWidth_ : 0);
  pen.setStyle(drawStyle_);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing, false);
  switch (drawMode_) {
    case DrawMode::CopyPen: break;
    case DrawMode::XorPen: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case DrawMode::Invert: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
  }
}

// ---- drawing ----

void PictureBox::cls() {
  ensureImage();
  image_.fill(backColor_);
  if (!picture_.isNull()) {
    QPainter p(&image_);
    p.drawImage(0, 0, picture_);
  }
  curX_ = 0;
  curY_ = 0;
  update();
}

void PictureBox::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, foreColor_); }

// Ends that round to one pixel are drawn as a single point. The second end becomes the current
// position for lineTo.
void PictureBox::line(double x1, double y1, double x2, double y2, const QColor& color) {
  ensureImage();
  {
    QPainter p(&image_);
    setupPainter(p, color);
    const QPoint a = pixelPoint(x1, y1), b = pixelPoint(x2, y2);
    if (a == b)
      p.drawPoint(a);
    else
      p.drawLine(a, b);
  }
  curX_ = x2;
  curY_ = y2;
  update();
}

// Starts at the current position, which the line then moves to (x2, y2).
void PictureBox::lineTo(double x2, double y2) { line(curX_, curY_, x2, y2, foreColor_); }
void PictureBox::lineTo(double x2, double y2, const QColor& color) { line(curX_, curY_, x2, y2, color); }

// The corners may come in any order; they are sorted after conversion. The fill is clipped to one
// pixel past the image, so huge coordinates still fill. The second corner becomes the current
// position.
void PictureBox::box(double x1, double y1, double x2, double y2, const QColor& color, bool filled) {
  ensureImage();
  {
    QPainter p(&image_);
    setupPainter(p, color);
    const QPoint a = pixelPoint(x1, y1), b = pixelPoint(x2, y2);
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), bo = std::max(a.y(), b.y());
    if (filled) {
      const QRect rect = QRect(QPoint(l, t), QPoint(r, bo)).intersected(image_.rect().adjusted(-1, -1, 1, 1));
      if (drawMode_ == DrawMode::CopyPen)
        p.fillRect(rect, color);
      else
        p.fillRect(rect, QBrush(color));
    } else {
      p.drawRect(l, t, r - l, bo - t);
    }
  }
  curX_ = x2;
  curY_ = y2;
  update();
}

void PictureBox::circle(double x, double y, double radius) { circle(x, y, radius, foreColor_, false); }

// The radius is converted on the X scale only, and taken as absolute, so a circle stays round in
// pixels even with unequal or flipped axes. A filled circle uses fillColor_ inside and `color` for
// its outline. The centre becomes the current position.
void PictureBox::circle(double x, double y, double radius, const QColor& color, bool filled) {
  ensureImage();
  {
    QPainter p(&image_);
    setupPainter(p, color);
    if (filled) p.setBrush(fillColor_);
    const QPointF c(ClampPixel(toPixelX(x)), ClampPixel(toPixelY(y)));
    const double r = ClampPixel(std::abs(radius / unitsPerPixelX(mode_)));
    p.drawEllipse(c, r, r);
  }
  curX_ = x;
  curY_ = y;
  update();
}

// An empty list draws nothing. A filled polygon is painted first without a pen, then the pen is
// set again and the outline drawn over it. The current position does not move.
void PictureBox::polygon(const std::vector<QPointF>& points, const QColor& color, bool filled) {
  if (points.empty()) return;
  ensureImage();
  {
    QPainter p(&image_);
    setupPainter(p, color);
    QPolygon poly;
    for (const QPointF& pt : points) poly << pixelPoint(pt.x(), pt.y());
    if (filled) {
      p.setBrush(color);
      p.setPen(Qt::NoPen);
      p.drawPolygon(poly);
      setupPainter(p, color);
      p.setBrush(Qt::NoBrush);
    }
    p.drawPolygon(poly);
  }
  update();
}

void PictureBox::pset(double x, double y) { pset(x, y, foreColor_); }

// A one-pixel copy draw writes the pixel straight into the image, points outside being ignored. A
// wider pen or the XOR and invert modes go through the painter.
void PictureBox::pset(double x, double y, const QColor& color) {
  ensureImage();
  const QPoint pt = pixelPoint(x, y);
  if (drawWidth_ <= 1 && drawMode_ == DrawMode::CopyPen) {
    if (image_.rect().contains(pt)) image_.setPixel(pt, color.rgb());
  } else {
    QPainter p(&image_);
    setupPainter(p, color);
    p.drawPoint(pt);
  }
  curX_ = x;
  curY_ = y;
  update();
}

// Outside the image the colour returned is invalid.
QColor PictureBox::point(double x, double y) const {
  ensureImage();
  const QPoint pt = pixelPoint(x, y);
  if (!image_.rect().contains(pt)) return {};
  return QColor(image_.pixel(pt));
}

// Carriage returns are dropped and the text split at newlines. Each line starts at the same x, one
// line height below the last, with its top at the current y. Without newline the position ends
// after the last line's text: "ab\ncd" leaves it one line down, right of "cd". With newline it
// goes to the left edge, one line below the last line.
void PictureBox::print(const QString& text, bool newline) {
  ensureImage();
  QString plain = text;
  plain.remove(QLatin1Char('\r'));
  const QStringList lines = plain.split(QLatin1Char('\n'));
  // Measured for the image's 96-dpi device, so the metrics match the pixels drawn.
  const QFontMetricsF fm(textFont_, &image_);
  double px = ClampPixel(toPixelX(curX_));
  double py = ClampPixel(toPixelY(curY_));
  {
    QPainter p(&image_);
    p.setFont(textFont_);
    p.setPen(foreColor_);
    for (int i = 0; i < lines.size(); ++i) {
      p.drawText(QPointF(px, py + fm.ascent()), lines[i]);
      if (i + 1 < lines.size()) py += fm.height();
      else px += fm.horizontalAdvance(lines[i]);
    }
  }
  if (newline) {
    curX_ = scaleLeft();
    curY_ = fromPixelY(py + fm.height());
  } else {
    curX_ = fromPixelX(px);
    curY_ = fromPixelY(py);
  }
  update();
}

// The widest line in user units; the absolute ratio keeps widths positive on a flipped axis.
double PictureBox::textWidth(const QString& text) const {
  ensureImage();
  const QFontMetricsF fm(textFont_, &image_);
  double w = 0;
  QString plain = text;
  plain.remove(QLatin1Char('\r'));
  for (const QString& l : plain.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(l));
  return w * std::abs(unitsPerPixelX(mode_));
}

// Each newline adds a line, so "a\n" counts as two lines.
double PictureBox::textHeight(const QString& text) const {
  ensureImage();
  const QFontMetricsF fm(textFont_, &image_);
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  return lines * fm.height() * std::abs(unitsPerPixelY(mode_));
}

// ---- pictures ----

QImage ReadPictureFile(const QString& path, std::string* why) {
  // Qt's readers open whatever the path names and trust the header for the
  // rows: the engine's reader looks first and refuses what it cannot read.
  GreyPicture checked;
  // The file is read by ReadGreyBmp first; any status other than Ok returns a null image before Qt
  // opens the file.
  if (ReadGreyBmp(path.toStdString(), checked, why) != BmpStatus::Ok) return QImage();
  // The grey copy served only as a check and is dropped here.
  checked = GreyPicture{};
  QImage img;
  if (!img.load(path)) {
    if (why) *why = "the picture cannot be read";
    return QImage();
  }
  return img;
}

// A failed read still calls setPicture with the null image, so the background picture is cleared,
// and false is returned.
bool PictureBox::loadPicture(const QString& path, std::string* why) {
  const QImage img = ReadPictureFile(path, why);
  setPicture(img);
  return !img.isNull();
}

// picture_ is kept as the background that cls draws again. A picture given here is drawn at the
// top-left over the present content at once.
void PictureBox::setPicture(const QImage& picture) {
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  if (!picture_.isNull()) {
    ensureImage();
    QPainter p(&image_);
    p.drawImage(0, 0, picture_);
  }
  update();
}

// The corners are sorted, so negative sizes or a flipped axis still paint, but the picture is not
// mirrored.
void PictureBox::paintPicture(const QImage& src, double x, double y, double width, double height) {
  if (src.isNull()) return;
  const QPoint a = pixelPoint(x, y), b = pixelPoint(x + width, y + height);
  const QRect dst(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
  stretchBlt(dst, src, src.rect());
}

// Both rectangles are in pixels, not user units.
void PictureBox::stretchBlt(const QRect& dstRect, const QImage& src, const QRect& srcRect) {
  ensureImage();
  StretchNearest(image_, dstRect, src, srcRect);
  update();
}

void PictureBox::drawRotated(double cx, double cy, const QImage& src, const QRect& srcRect, double angleDegrees,
                             QRgb transparent) {
  ensureImage();
  DrawRotatedTransparent(image_, cx, cy, src, srcRect, angleDegrees, transparent);
  update();
}

// Overlays are drawn only onto the copy, never into the image itself.
QImage PictureBox::grabImage(bool withOverlays) const {
  QImage copy = image().copy();
  if (withOverlays) {
    QPainter p(&copy);
    paintOverlays(p);
  }
  return copy;
}

// ---- overlays ----

void Overlay::changed() { owner_->update(); }

// Every setter ends by asking the owning box to repaint.
void Overlay::setLine(double x1, double y1, double x2, double y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  changed();
}

void Overlay::setStart(double x, double y) { setLine(x, y, x2_, y2_); }
void Overlay::setEnd(double x, double y) { setLine(x1_, y1_, x, y); }

void Overlay::setBox(double left, double top, double width, double height) {
  setLine(left, top, left + width, top + height);
}

// Moves the top-left corner and keeps the present width and height.
void Overlay::moveTo(double left, double top) { setBox(left, top, x2_ - x1_, y2_ - y1_); }

// The diameter is in pixels at every scale, clamped to 1 through 4096; a non-finite one keeps the
// old size. Both ends go to the centre.
void Overlay::setMarker(double x, double y, double diameterPixels) {
  if (std::isfinite(diameterPixels)) markerSize_ = std::clamp(diameterPixels, 1.0, 4096.0);
  setLine(x, y, x, y);
}

void Overlay::setColor(const QColor& c) {
  color_ = c;
  changed();
}

void Overlay::setPenWidth(int pixels) {
  penWidth_ = std::clamp(pixels, 1, 256);
  changed();
}

void Overlay::setPenStyle(Qt::PenStyle s) {
  penStyle_ = s;
  changed();
}

void Overlay::setFillColor(const QColor& c) {
  fill_ = c;
  changed();
}

// An unchanged visibility causes no repaint.
void Overlay::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  changed();
}

// Handles count 1, 2, 3 per box and are never given again after removal. The box owns each
// overlay, so a returned pointer dangles once it is removed or the box is destroyed.
Overlay* PictureBox::addOverlay(OverlayKind kind, const QString& name) {
  overlays_.push_back(std::unique_ptr<Overlay>(new Overlay(this, kind, name, ++nextOverlay_)));
  return overlays_.back().get();
}

Overlay* PictureBox::overlay(int handle) const {
  for (const auto& o : overlays_)
    if (o->handle() == handle) return o.get();
  return nullptr;
}

// With duplicate names, the first one added is returned.
Overlay* PictureBox::overlay(const QString& name) const {
  for (const auto& o : overlays_)
    if (o->name() == name) return o.get();
  return nullptr;
}

void PictureBox::showOverlay(int handle, bool visible) {
  if (Overlay* o = overlay(handle)) o->setVisible(visible);
}

void PictureBox::showOverlay(const QString& name, bool visible) {
  if (Overlay* o = overlay(name)) o->setVisible(visible);
}

void PictureBox::hideAllOverlays() {
  for (const auto& o : overlays_) o->setVisible(false);
}

// An unknown handle changes nothing and causes no repaint.
void PictureBox::removeOverlay(int handle) {
  auto it = std::find_if(overlays_.begin(), overlays_.end(), [&](const auto& o) { return o->handle() == handle; });
  if (it == overlays_.end()) return;
  overlays_.erase(it);
  update();
}

// The painter's state is saved and restored, so callers keep theirs. Source-over replaces any XOR
// mode left on it. Positions are converted on each paint, so overlays follow changes of scale.
void PictureBox::paintOverlays(QPainter& p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const auto& o : overlays_) {
    if (!o->isVisible()) continue;
    const QPointF a(ClampPixel(toPixelX(o->x1())), ClampPixel(toPixelY(o->y1())));
    const QPointF b(ClampPixel(toPixelX(o->x2())), ClampPixel(toPixelY(o->y2())));
    QPen pen(o->color());
    pen.setWidth(o->penWidth() > 1 ? o->penWidth() : 0);
    pen.setStyle(o->penStyle());
    p.setPen(pen);
    p.setBrush(o->fillColor().isValid() ? QBrush(o->fillColor()) : QBrush(Qt::NoBrush));
    switch (o->kind()) {
      case OverlayKind::Line:
        if (a.toPoint() == b.toPoint()) p.drawPoint(a);
        else p.drawLine(a, b);
        break;
      case OverlayKind::Rectangle: p.drawRect(QRectF(a, b).normalized()); break;
      case OverlayKind::Ellipse: p.drawEllipse(QRectF(a, b).normalized()); break;
      // A marker is a disc of the overlay colour with no outline, its diameter in pixels.
      case OverlayKind::Marker: {
        const double r = o->markerSize() / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(o->color());
        p.drawEllipse(a, r, r);
        break;
      }
    }
  }
  p.restore();
}

// The callback paints in pixel coordinates with a fresh painter, which ends before the repaint is
// asked for.
void PictureBox::paintWith(const std::function<void(QPainter&)>& fn) {
  ensureImage();
  {
    QPainter p(&image_);
    fn(p);
  }
  update();
}

// ---- events ----

void PictureBox::paintEvent(QPaintEvent*) {
  // The overlays are painted after the image, so they always sit on top.
  QPainter p(this);
  p.drawImage(0, 0, image());
  paintOverlays(p);
}

// Keeps the image the size of the widget, with its content kept at the top-left.
void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ensureImage();
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  // A press begins a new click: a double click whose release never came is over.
  doubleClickButton_ = Qt::NoButton;
  // Records buttons pressed inside the box; a release of a button pressed elsewhere is then no
  // click.
  pressedHere_ |= e->button();
  emit mouseDown(ButtonCode(e->button()), ShiftCodeOf(e->modifiers()), fromPixelX(pos.x()), fromPixelY(pos.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  emit mouseMove(ButtonCode(e->buttons()), ShiftCodeOf(e->modifiers()), fromPixelX(pos.x()), fromPixelY(pos.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  const Qt::MouseButton button = e->button();
  const int code = ButtonCode(button), shift = ShiftCodeOf(e->modifiers());
  const double x = fromPixelX(pos.x()), y = fromPixelY(pos.y());
  // True only for the release of the button whose double-click press came last.
  const bool endsDoubleClick = button != Qt::NoButton && button == doubleClickButton_;
  const bool pressedHere = (pressedHere_ & button) != 0;
  pressedHere_ &= ~Qt::MouseButtons(button);
  if (endsDoubleClick) doubleClickButton_ = Qt::NoButton;
  // A handler may delete the surface: nothing of it is touched afterwards.
  QPointer<PictureBox> self(this);
  // Set only while mouseUp is emitted for the release that ends a double click.
  endingDoubleClick_ = endsDoubleClick;
  emit mouseUp(code, shift, x, y);
  if (!self) return;
  endingDoubleClick_ = false;
  // A click needs a press in the box, a release inside it, and no double click ending.
  if (endsDoubleClick || !pressedHere || !rect().contains(pos.toPoint())) return;
  emit clicked(code, shift, x, y);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  // The second press of a double click is the double click itself: no
  // mouseDown, and its release is no click.
  doubleClickButton_ = e->button();
  // The release of this second press still counts as pressed here, but it ends a double click and
  // so gives no click.
  pressedHere_ |= e->button();
  emit doubleClicked(ButtonCode(e->button()), ShiftCodeOf(e->modifiers()), fromPixelX(pos.x()),
                     fromPixelY(pos.y()));
}

}  // namespace vq
