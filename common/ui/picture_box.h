// The drawing surface of the system's windows and of the gauge control: a
// widget with a persistent backing image (everything drawn stays until it is
// cleared), a user scale with real-valued origin and extent, line, box, filled
// box, circle, polygon, point and text output at a current position, picture
// loading and nearest-pixel stretching, and a device handle that other
// components resolve back to the surface.
//
// Coordinates of the drawing calls are in the surface's scale units. With the
// pixel scale mode, one unit is one pixel from the top-left corner; a user
// scale (setScale) maps ScaleLeft..ScaleLeft+ScaleWidth onto the client width
// and ScaleTop..ScaleTop+ScaleHeight onto the client height, whatever the
// widget's size, so negative origins and flipped axes are possible.
//
// A surface that is never shown is a work surface: give it a size with
// setSurfaceSize and draw on it; its image is there to be copied from.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace vq {

// How lengths and positions of a surface are measured.
enum class ScaleMode { User = 0, Twips = 1, Points = 2, Pixels = 3 };

// How lines, boxes, circles and points combine with what is on the surface.
enum class DrawMode { CopyPen, XorPen, Invert };

// Mouse buttons and shift keys as whole numbers, as hosts exchange them.
enum MouseButtonCode : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftCode : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

// Colours as 24-bit whole numbers, red + 256 * green + 65536 * blue.
QColor ColorFromRgbValue(long rgb);
long RgbValue(const QColor& c);

// Copies `srcRect` of `src` stretched onto `dstRect` of `dst`, each
// destination pixel taking the colour of the nearest source pixel (no
// smoothing). Parts outside either image are skipped. Empty rectangles copy
// nothing.
void StretchNearest(QImage& dst, const QRect& dstRect, const QImage& src, const QRect& srcRect);

// Draws `srcRect` of `src` turned by `angleDegrees` about its centre, the
// centre put on (cx, cy) in pixels of `dst`. A positive angle turns clockwise
// on the screen (y downwards). Source pixels of the colour `transparent` are
// left out, so that what lies below shows through. Nearest-pixel sampling.
void DrawRotatedTransparent(QImage& dst, double cx, double cy, const QImage& src, const QRect& srcRect,
                            double angleDegrees, QRgb transparent = qRgb(255, 255, 255));

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // Device handle: a whole number, unique among the surfaces alive in the
  // process, never 0. FromHdc gives the surface back (nullptr when unknown).
  int hDC() const { return hdc_; }
  static PictureBox* FromHdc(int hdc);

  // Size of the drawing surface in pixels (the client area).
  int pixelWidth() const;
  int pixelHeight() const;
  // Sizes the surface (also when hidden: a work surface). Content that stays
  // inside the new size is kept; new parts take the back colour.
  void setSurfaceSize(int width, int height);

  // ---- scale ----
  ScaleMode scaleMode() const { return mode_; }
  // Pixels, Twips or Points: the origin goes back to (0, 0) and the extent
  // follows the surface size. User keeps the current values as user scale.
  void setScaleMode(ScaleMode mode);
  // A user scale; false (and no change) when a width or height is 0 or a
  // value is not finite.
  bool setScale(double left, double top, double width, double height);
  double scaleLeft() const;
  double scaleTop() const;
  double scaleWidth() const;
  double scaleHeight() const;
  void setScaleLeft(double v);
  void setScaleTop(double v);
  bool setScaleWidth(double v);
  bool setScaleHeight(double v);

  // Length conversions between measures, horizontal and vertical (the user
  // measure is this surface's scale). Positions: use toPixelX / fromPixelX.
  double scaleX(double value, ScaleMode from, ScaleMode to) const;
  double scaleY(double value, ScaleMode from, ScaleMode to) const;
  // Positions: scale units to pixels of the client area (real) and back.
  double toPixelX(double x) const;
  double toPixelY(double y) const;
  QPointF toPixel(double x, double y) const { return {toPixelX(x), toPixelY(y)}; }
  double fromPixelX(double px) const;
  double fromPixelY(double py) const;
  // The user-to-pixel mapping as a transform, for painting with QPainter.
  QTransform userToPixel() const;

  // ---- drawing state ----
  QColor foreColor() const { return foreColor_; }
  void setForeColor(const QColor& c) { foreColor_ = c; }
  QColor backColor() const { return backColor_; }
  // Takes effect at the next cls (what is drawn stays).
  void setBackColor(const QColor& c);
  QColor fillColor() const { return fillColor_; }
  void setFillColor(const QColor& c) { fillColor_ = c; }
  int drawWidth() const { return drawWidth_; }
  void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
  Qt::PenStyle drawStyle() const { return drawStyle_; }
  void setDrawStyle(Qt::PenStyle s) { drawStyle_ = s; }
  DrawMode drawMode() const { return drawMode_; }
  void setDrawMode(DrawMode m) { drawMode_ = m; }
  double currentX() const { return curX_; }
  double currentY() const { return curY_; }
  void setCurrentX(double x) { curX_ = x; }
  void setCurrentY(double y) { curY_ = y; }
  void setCurrentPos(double x, double y) { curX_ = x; curY_ = y; }

  QFont font() const { return textFont_; }
  void setTextFont(const QFont& f) { textFont_ = f; }
  double fontSize() const { return textFont_.pointSizeF(); }
  void setFontSize(double points);
  bool fontBold() const { return textFont_.bold(); }
  void setFontBold(bool bold) { textFont_.setBold(bold); }
  QString fontName() const { return textFont_.family(); }
  void setFontName(const QString& family) { textFont_.setFamily(family); }

  // ---- drawing ----
  // Clears to the back colour, draws the loaded picture (if any) at the top
  // left corner and puts the current position at (0, 0).
  void cls();
  // A line in the fore colour (or `color`); the current position moves to
  // the end point.
  void line(double x1, double y1, double x2, double y2);
  void line(double x1, double y1, double x2, double y2, const QColor& color);
  // A line from the current position.
  void lineTo(double x2, double y2);
  void lineTo(double x2, double y2, const QColor& color);
  // A rectangle outline with the corners (x1, y1), (x2, y2), both included;
  // filled: a box filled with the colour. The current position moves to
  // (x2, y2).
  void box(double x1, double y1, double x2, double y2, const QColor& color, bool filled = false);
  // A circle about (x, y) of `radius` horizontal scale units; filled uses the
  // fill colour inside. The current position moves to the centre.
  void circle(double x, double y, double radius);
  void circle(double x, double y, double radius, const QColor& color, bool filled = false);
  // A closed polygon; filled fills it with `color`.
  void polygon(const std::vector<QPointF>& points, const QColor& color, bool filled = false);
  // One pixel; the current position moves there.
  void pset(double x, double y);
  void pset(double x, double y, const QColor& color);
  QColor point(double x, double y) const;  // invalid colour outside

  // Text at the current position (its top left corner), in the fore colour
  // and the text font. With newline, the current position goes to the left
  // edge of the next line; without, it moves right past the text.
  void print(const QString& text, bool newline = true);
  // Text extent in scale units: the widest line, and the height of all lines.
  double textWidth(const QString& text) const;
  double textHeight(const QString& text = QStringLiteral("Ag")) const;

  // ---- pictures ----
  // The picture shown below the drawing (drawn at the top left corner by
  // cls). Loading draws it at once.
  bool loadPicture(const QString& path);
  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  // The whole of `src` stretched (nearest pixel) onto the rectangle
  // x, y, width, height in scale units.
  void paintPicture(const QImage& src, double x, double y, double width, double height);
  // Pixel-level copy: `srcRect` of `src` stretched onto `dstRect` (pixels of
  // the client area), nearest pixel.
  void stretchBlt(const QRect& dstRect, const QImage& src, const QRect& srcRect);
  // `srcRect` of `src` turned about its centre by `angleDegrees` (positive:
  // clockwise), centred on pixel (cx, cy), `transparent` left out.
  void drawRotated(double cx, double cy, const QImage& src, const QRect& srcRect, double angleDegrees,
                   QRgb transparent = qRgb(255, 255, 255));

  // Free drawing on the backing image with a painter in pixel coordinates.
  void paintWith(const std::function<void(QPainter&)>& fn);

  // The persistent image (what the surface shows).
  const QImage& image() const;
  QImage grabImage() const { return image(); }

 signals:
  // Mouse events with the position in scale units; button and shift as the
  // codes above (for mouseMove, button holds the buttons pressed).
  void mouseDown(int button, int shift, double x, double y);
  void mouseMove(int button, int shift, double x, double y);
  void mouseUp(int button, int shift, double x, double y);
  void doubleClicked(int button, int shift, double x, double y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ensureImage() const;
  void setupPainter(QPainter& p, const QColor& color) const;
  QPoint pixelPoint(double x, double y) const;
  double unitsPerPixelX(ScaleMode m) const;
  double unitsPerPixelY(ScaleMode m) const;

  int hdc_ = 0;
  mutable QImage image_;
  QImage picture_;
  ScaleMode mode_ = ScaleMode::Pixels;
  double left_ = 0, top_ = 0, width_ = 1, height_ = 1;  // user scale
  QColor foreColor_ = Qt::black;
  QColor backColor_ = Qt::white;
  QColor fillColor_ = Qt::black;
  int drawWidth_ = 1;
  Qt::PenStyle drawStyle_ = Qt::SolidLine;
  DrawMode drawMode_ = DrawMode::CopyPen;
  double curX_ = 0, curY_ = 0;
  QFont textFont_;
};

}  // namespace vq
