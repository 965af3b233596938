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
//
// Overlays are the moving line, rectangle, ellipse and marker controls of the
// surface (rubber bands, cut lines, zoom frames, read-out lines, markers):
// items in scale units that are painted over the persistent image when the
// widget paints, never into it. Showing, moving and hiding them leaves every
// pixel of image() as it was; a redraw of the image (cls and the drawing
// calls) keeps them where they are.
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
#include <memory>
#include <string>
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

// A picture file read through Qt once the system's BMP reader has found it
// sound: a regular file (a FIFO, a folder or a device is never opened, so
// nothing waits on it) holding the whole picture its header describes, as
// the engine reads it. A null image otherwise, and `why` says what is wrong.
QImage ReadPictureFile(const QString& path, std::string* why = nullptr);

class PictureBox;

// The kinds of overlay items.
enum class OverlayKind {
  Line,       // from (x1, y1) to (x2, y2)
  Rectangle,  // the outline of the box left, top, width, height
  Ellipse,    // the ellipse inscribed in its box (a circle in a square box)
  Marker,     // a filled disc of a size in screen pixels centred on (x1, y1)
};

// One overlay item of a surface. Positions are in the surface's scale units
// and are mapped to pixels each time the surface paints, so an item stays on
// its picture point when the scale changes. Widths and the marker's size are
// screen pixels. Every change repaints the widget; none touches the image.
// An item lives as long as its surface (or until removeOverlay).
class Overlay {
 public:
  OverlayKind kind() const { return kind_; }
  const QString& name() const { return name_; }
  int handle() const { return handle_; }

  // Line: the two ends. The other kinds keep them too (x1, y1 is the
  // marker's centre).
  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double x2() const { return x2_; }
  double y2() const { return y2_; }
  void setLine(double x1, double y1, double x2, double y2);
  void setStart(double x, double y);
  void setEnd(double x, double y);

  // Rectangle and ellipse: the box, its top-left corner and its extent (a
  // negative extent is taken by its size, from the same corner).
  double left() const { return x1_; }
  double top() const { return y1_; }
  double width() const { return x2_ - x1_; }
  double height() const { return y2_ - y1_; }
  void setBox(double left, double top, double width, double height);
  void moveTo(double left, double top);  // keeps the extent

  // Marker: centre in scale units, diameter in screen pixels.
  double markerSize() const { return markerSize_; }
  void setMarker(double x, double y, double diameterPixels);

  QColor color() const { return color_; }
  void setColor(const QColor& c);
  int penWidth() const { return penWidth_; }
  void setPenWidth(int pixels);
  Qt::PenStyle penStyle() const { return penStyle_; }
  void setPenStyle(Qt::PenStyle s);
  // Inside colour of a rectangle or an ellipse; invalid: not filled. The
  // marker is always filled with its colour.
  QColor fillColor() const { return fill_; }
  void setFillColor(const QColor& c);

  bool isVisible() const { return visible_; }
  void setVisible(bool visible);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }

 private:
  friend class PictureBox;
  Overlay(PictureBox* owner, OverlayKind kind, const QString& name, int handle)
      : owner_(owner), kind_(kind), name_(name), handle_(handle) {}
  void changed();

  PictureBox* owner_;
  OverlayKind kind_;
  QString name_;
  int handle_;
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  double markerSize_ = 10;
  QColor color_ = Qt::black;
  int penWidth_ = 1;
  Qt::PenStyle penStyle_ = Qt::SolidLine;
  QColor fill_;
  bool visible_ = false;
};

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
  // cls). Loading draws it at once; a file that ReadPictureFile refuses
  // leaves no picture (`why` says what is wrong), never the one before.
  bool loadPicture(const QString& path, std::string* why = nullptr);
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

  // The persistent image (what the surface shows below its overlays).
  const QImage& image() const;
  // A copy of the persistent image, with the visible overlays painted on it
  // when asked (as the widget shows it), or without them.
  QImage grabImage(bool withOverlays = false) const;

  // ---- overlays ----
  // A new item, hidden, black, one pixel wide, solid, at (0, 0). Its handle
  // (never 0) and its name (may be empty; names are meant to be unique on a
  // surface) find it again.
  Overlay* addOverlay(OverlayKind kind, const QString& name = {});
  Overlay* overlay(int handle) const;          // nullptr when unknown
  Overlay* overlay(const QString& name) const;  // the first of that name
  void showOverlay(int handle, bool visible = true);
  void showOverlay(const QString& name, bool visible = true);
  void hideOverlay(int handle) { showOverlay(handle, false); }
  void hideOverlay(const QString& name) { showOverlay(name, false); }
  void hideAllOverlays();
  // Removes the item; pointers to it are no longer valid.
  void removeOverlay(int handle);
  int overlayCount() const { return static_cast<int>(overlays_.size()); }
  // Paints the visible overlays with a painter in pixels of the client area.
  void paintOverlays(QPainter& p) const;

  // True while the mouseUp of the release that ends a double click is being
  // delivered (no clicked follows it); false at every other time.
  bool endsDoubleClick() const { return endingDoubleClick_; }

 signals:
  // Mouse events with the position in scale units; button and shift as the
  // codes above (for mouseMove, button holds the buttons pressed). They come
  // in the order of the old design, whatever the platform sends:
  //   a click:         mouseDown, mouseUp, clicked
  //   a double click:  mouseDown, mouseUp, clicked (its first click), then
  //                    doubleClicked (no mouseDown), then mouseUp alone:
  //                    the release that ends a double click is no click.
  // clicked follows a release over the surface of the button pressed on it.
  void mouseDown(int button, int shift, double x, double y);
  void mouseMove(int button, int shift, double x, double y);
  void mouseUp(int button, int shift, double x, double y);
  void clicked(int button, int shift, double x, double y);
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
  std::vector<std::unique_ptr<Overlay>> overlays_;  // in painting order
  int nextOverlay_ = 0;
  // The button of the double click whose release is still to come (that
  // release is no click), and whether a button was pressed on this surface.
  Qt::MouseButton doubleClickButton_ = Qt::NoButton;
  Qt::MouseButtons pressedHere_;
  bool endingDoubleClick_ = false;
};

}  // namespace vq
