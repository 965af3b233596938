// The frame of a graph of the side panel: the graph's user scale, the ticks
// and their labels, the titles and the border drawn on the panel around the
// graph, and on a fresh graph its grid and its two axes.
#pragma once

#include <QString>

namespace vq {
class PictureBox;
}

namespace vq::tools {

// The platform's character unit in pixels, by which labels and titles are placed.
inline constexpr int kCharWidth = 8;
inline constexpr int kCharHeight = 16;

// Sets the user scale of `graph` (a child of `panel`, whose scale is pixels)
// to XMin..XMax by YMin..YMax, y growing upwards, and draws the frame around
// it on `panel`. `freshGraph` also clears the graph and draws the grid and
// the axes x = 0 and y = 0 in it. An empty range (XMax = XMin or YMax = YMin)
// only clears and shows the graph.
void GrapheInit(PictureBox& panel, PictureBox& graph, double XMin, double XMax, double YMin, double YMax,
                const QString& Title, const QString& XTitle, const QString& YTitle, bool FreshGraph);

}  // namespace vq::tools
