/*
 * Sets the graph's user scale from the given ranges and draws its frame on the parent panel. The
 * frame is ten ticks along the bottom and left edges with mantissa-and-exponent labels, a border
 * and bold titles, with the y title printed one character per row. Panel positions are pixels
 * taken from the graph's own geometry. Graph lines use the scale just set, so `setScale` must
 * succeed before any of them is drawn. The grid and the x = 0 and y = 0 lines are drawn only on a
 * fresh graph, so an existing curve survives a frame-only redraw.
 */
#include "graph_frame.h"

#include <algorithm>

#include "number_format.h"
#include "picture_box.h"

namespace vq::tools {

namespace {

constexpr int kTicks = 10;           // ticks of each axis: 9 intervals
const QColor kGridColour(192, 192, 192);  // light grey of the classic palette

QString TickLabel(double v) { return QString::fromStdString(FormatPattern(v, "0.00E+00")); }

// A y label starts six characters and the tick's length left of the graph;
// one wider than those six characters in the panel's font starts further
// left, so that it ends before the tick and never runs into the axis.
double YLabelLeft(const PictureBox& panel, double graphLeft, const QString& label) {
  constexpr double kTickLength = 5, kGapBeforeTick = 2;
  const double designed = graphLeft - 6.0 * kCharWidth - kTickLength;
  // Example with graphLeft 100: designed is 100 − 48 − 5 = 47. A label 50 pixels wide gives 100 −
  // 5 − 2 − 50 = 43, and the smaller value, 43, wins.
  return std::min(designed, graphLeft - kTickLength - kGapBeforeTick - panel.textWidth(label));
}

void PrintAt(PictureBox& p, double x, double y, const QString& text) {
  p.setCurrentPos(x, y);
  p.print(text, false);
}

}  // namespace

void GrapheInit(PictureBox& panel, PictureBox& graph, double XMin, double XMax, double YMin, double YMax,
                const QString& Title, const QString& XTitle, const QString& YTitle, bool FreshGraph) {
  panel.cls();
  if (FreshGraph) graph.cls();
  graph.setVisible(true);
  const double dx = XMax - XMin, dy = YMax - YMin;
  // The origin is (XMin, YMax) with a negative height, so y grows upwards. A zero range or a
  // refused scale returns after the clears and the show, drawing nothing.
  if (dx == 0.0 || dy == 0.0 || !graph.setScale(XMin, YMax, dx, -dy)) return;

  const double gl = graph.x(), gt = graph.y(), gw = graph.width(), gh = graph.height();
  const double bottom = gt + gh;
  panel.setForeColor(Qt::black);
  for (int i = 0; i < kTicks; ++i) {
    // Tick i sits at i/9 of the width: i = 0 on the left edge, i = 9 on the right edge at gl + gw.
    const double xi = gl + gw * i / (kTicks - 1);
    const bool even = i % 2 == 0;
    // Even ticks are 10 pixels long and their labels sit a character height below; odd ticks are 5
    // pixels long with labels 5 pixels below, so labels alternate between two rows.
    panel.line(xi, bottom, xi, bottom + (even ? 10 : 5), Qt::black);
    PrintAt(panel, xi - 6.0 * kCharWidth / 2.0, bottom + (even ? kCharHeight : 5),
            TickLabel(XMin + dx * i / (kTicks - 1)));
    if (FreshGraph) {
      const double x = XMin + dx * i / (kTicks - 1);
      graph.line(x, YMin, x, YMax, kGridColour);
    }
  }
  for (int j = 0; j < kTicks; ++j) {
    // Row j = 0 is the graph's top and is labelled YMax; j = 9 is the bottom, labelled YMin,
    // matching the negative scale height.
    const double yj = gt + gh * j / (kTicks - 1);
    panel.line(gl - 5, yj, gl, yj, Qt::black);
    const QString label = TickLabel(YMax - dy * j / (kTicks - 1));
    PrintAt(panel, YLabelLeft(panel, gl, label), yj - kCharHeight / 3.0, label);
    if (FreshGraph) {
      const double y = YMax - dy * j / (kTicks - 1);
      graph.line(XMin, y, XMax, y, kGridColour);
    }
  }
  if (FreshGraph) {
    graph.line(0, YMin, 0, YMax, graph.foreColor());
    graph.line(XMin, 0, XMax, 0, graph.foreColor());
  }
  panel.box(gl - 1, gt - 1, gl + gw, gt + gh, Qt::black);
  graph.setDrawWidth(1);

  // The plain font is kept so that it can be restored after the bold titles.
  QFont font = panel.font();
  font.setBold(true);
  const QFont plain = panel.font();
  panel.setTextFont(font);
  PrintAt(panel, gl + gw / 2 - static_cast<double>(Title.size()) * kCharWidth / 3, gt - 30, Title);
  PrintAt(panel, gl + gw / 2 - static_cast<double>(XTitle.size()) * kCharWidth / 2, gt + gh + 35, XTitle);
  // Characters are 0.8 of a character height apart. A 13-character title starts 104 pixels above
  // the middle, so its first character lands 91.2 above it.
  for (qsizetype k = 1; k <= YTitle.size(); ++k)
    PrintAt(panel, gl - 80,
            gt + gh / 2 - static_cast<double>(YTitle.size()) * kCharHeight / 2 + 0.8 * k * kCharHeight,
            YTitle.mid(k - 1, 1));
  panel.setTextFont(plain);
}

}  // namespace vq::tools
