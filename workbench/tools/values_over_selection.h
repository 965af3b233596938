// Values over a selection (AfficheEtTraiteAOS): the current selection read
// on the displayed result file and written into the data collector. A
// selection is the gauges of the gauge control or the selection points:
// one point, a line profile (2 points), a crack (3) or a rectangle (5, the
// fifth repeating the first); five points laid by the forming-limit line
// (its tool still chosen) are its band, which gives no reading here. Point, gauge and crack readings grow by one
// row per file; a profile and a rectangle grid are written afresh.
//
// The analysis window gives what it owns through SelectionReadingHooks, so
// that the readings run the same with the window or in a test; the picking
// on the picture calls ReadPoint, ReadProfile and ReadRectangle alike.
#pragma once

#include <functional>
#include <string>

#include "tools/rectangle_grid.h"
#include "tools/selection_file.h"
#include "tools/selection_values.h"

namespace vq::wb {

// A new table in the data collector (its title, heads and the extra-value
// names its heads carry), which then starts afresh: how the point and
// profile readings and the toolbar's tools begin their tables.
void StartCollectorTable(const std::string& title, const std::string& heads, const std::string& extraNames);

struct SelectionReadingHooks {
  FieldSampler sample = ResultSampler();
  std::string extraNames;   // PickingExtra(True): the extra-value names joined by tabs
  std::string extraValues;  // PickingExtra(False): the displayed file's extra values
  // Presses the tool button of the toolbar keyed "point", "trait",
  // "rectangle", "CLF", "jauge", "rosette" or "slider".
  std::function<void(const std::string& key)> pressTool;
  std::function<void()> refresh;  // PicAnaRefresh
  // Marks on the analysis picture: a point in black with its text beside
  // it, a line in light red, both drawn with pen width 2.
  std::function<void(double x, double y, const std::string& text)> markPoint;
  std::function<void(double x0, double y0, double x1, double y1)> drawLine;
  std::function<void(const std::string& text)> toClipboard;  // replaces the clipboard's text
  std::function<void()> beep;
  // The gauge case: reads the last gauge of the control and appends its row;
  // false when the control holds no gauge.
  std::function<bool(bool head)> readGauges;
  // ComputeStressIntensity: the factors of the crack now defined, on the
  // displayed file, into StressIntensityResult.
  std::function<void()> computeStressIntensity;
  std::function<void(const std::string& text)> status;  // ShowStatus
};

// `head`: the point and gauge tables start afresh (title, heads, reset);
// otherwise (a step to another file) their rows join the table that stands.
// Profile and rectangle tables always start afresh; the crack row never
// does. A profile read again on a step says on the status line that the
// table starts afresh (ProfileReadAgainText); the rectangle's grid says it in
// the collector (the file in its title, the lines of the transfer).
void AfficheEtTraiteAOS(bool head, const SelectionReadingHooks& hooks);
// The status line's text when a step reads the line profile again on `file`.
std::string ProfileReadAgainText(const std::string& file);

// A stored selection picked in the name box: the data collector shown, the
// tool buttons released, the selection of `name` read in place of the
// current one, its values in a new table, and it becomes the working
// selection "temp".
void PickStoredSelection(const std::string& name, const SelectionReadingHooks& hooks,
                         const GaugeControlAccess& gauges);

// The cases, also called by the picking once a selection is complete.
void ReadPoint(bool head, double x, double y, const SelectionReadingHooks& hooks);
void ReadProfile(double x0, double y0, double x1, double y1, const SelectionReadingHooks& hooks);
// The rectangle of the five selection points AosX / AosY 1..5.
void ReadRectangle(const SelectionReadingHooks& hooks);

}  // namespace vq::wb
