/*
 * Holds the single process-wide WorkbenchState, created on first use, and sets its start-up
 * defaults. It checks counts read from files against fixed or dimensioned table bounds and maps
 * display codes to their min-max pairs. Grid dimensioning has two phases. BuildTables sizes every
 * table into a local GridTables and reports any refusal or memory shortage through the dialog
 * service. Only when that succeeds does InstallTables move the tables into the state, so a failure
 * leaves the state untouched; both allocation entry points then process pending events once.
 */
#include "core/workbench_state.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <new>

#include "dialog_service.h"
#include "number_format.h"

namespace vq::wb {

const char* const kTitleLine = "Velquin - Version 4.65.0 - Orvalis - Keldor - velquin.example.org";

namespace {

// A function-local static: State and ResetState both reach the one pointer through here, and it
// exists from the first call.
std::unique_ptr<WorkbenchState>& Instance() {
  static std::unique_ptr<WorkbenchState> instance;
  return instance;
}

// Nearest whole number (halves to even) of a value known to fit.
int32_t Nearest(double v) { return static_cast<int32_t>(RoundHalfEven(v)); }

// The message's parent is whichever window is active at the moment of the report.
void Report(const std::string& text) {
  Dialogs().message(QApplication::activeWindow(), QString::fromStdString(text));
}

// Does nothing when no application object exists, since processEvents needs one.
void Yield() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// The grid tables of a picture, built whole before any of them replaces the
// state's: a want of memory while they are built changes nothing.
struct GridTables {
  GridSizes sizes;
  std::vector<NodeRecord> nodes;
  std::vector<ElementRecord> elems;
  std::array<std::vector<int32_t>, 7> ints;  // PatX .. PatternParent
  std::array<std::vector<double>, 12> reals;  // PatCoef, PatU, PatV, PatNorm, PatBadCount
  std::vector<int32_t> bad;
  Array2D<int32_t> refGrey, defGrey;
};

// False when the step or the picture size is refused or memory is short
// (either told).
bool BuildTables(int32_t lima, int32_t hima, int32_t gridStep, bool withPictures, GridTables& t) {
  std::string error;
  if (!ComputeGridSizes(lima, hima, gridStep, t.sizes, &error)) {
    Report(error);
    return false;
  }
  // One more than MaxPat so that indices 0..MaxPat exist, element 0 included.
  const auto n = static_cast<std::size_t>(t.sizes.MaxPat) + 1;
  try {
    t.nodes.resize(static_cast<std::size_t>(t.sizes.MaxNode) + 1);
    t.elems.resize(n);
    for (auto& table : t.ints) table.assign(n, 0);
    for (auto& table : t.reals) table.assign(n, 0.0);
    t.bad.assign(static_cast<std::size_t>(t.sizes.MaxBadPat) + 1, 0);
    if (withPictures) {
      t.refGrey.Dimension(lima, hima);
      t.defGrey.Dimension(lima, hima);
    }
  } catch (const std::bad_alloc&) {
    // Drops the partly built tables so their memory is freed before the message is shown.
    t = GridTables{};
    Report("Not enough memory for the pattern grid of a " + std::to_string(lima) + " x " + std::to_string(hima) +
           " pixel picture.");
    return false;
  }
  return true;
}

// Puts built tables in place of the state's (moves only: nothing can fail).
void InstallTables(GridTables&& t, bool withPictures) {
  WorkbenchState& s = State();
  s.MaxPat = t.sizes.MaxPat;
  s.MaxBadPat = t.sizes.MaxBadPat;
  s.MaxNode = t.sizes.MaxNode;
  s.NodeTab = std::move(t.nodes);
  s.ElemTab = std::move(t.elems);
  // The order must match GridTables::ints: ints[0] goes to PatX and so on, down to ints[6], which
  // goes to PatternParent.
  std::vector<int32_t>* ints[] = {&s.PatX,         &s.PatY,             &s.CellPattern,  &s.PatOutline,
                                  &s.PatternState, &s.PropagationQueue, &s.PatternParent};
  for (std::size_t i = 0; i < t.ints.size(); ++i) *ints[i] = std::move(t.ints[i]);
  // reals 0..7 go to PatCoef in PatCoefIndex order, and reals 8..11 to PatU, PatV, PatNorm and
  // PatBadCount below.
  for (std::size_t i = 0; i < s.PatCoef.size(); ++i) s.PatCoef[i] = std::move(t.reals[i]);
  s.PatU = std::move(t.reals[8]);
  s.PatV = std::move(t.reals[9]);
  s.PatNorm = std::move(t.reals[10]);
  s.PatBadCount = std::move(t.reals[11]);
  s.BadPatList = std::move(t.bad);
  // Without pictures, RefGrey and DefGrey keep their sizes and contents, and the empty ones in t
  // are discarded.
  if (withPictures) {
    s.RefGrey = std::move(t.refGrey);
    s.DefGrey = std::move(t.defGrey);
  }
}

}  // namespace

WorkbenchState& State() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<WorkbenchState>();
  return *instance;
}

// The old object is destroyed, so any reference taken from State() before this call dangles.
void ResetState() { Instance() = std::make_unique<WorkbenchState>(); }

void SetStartupDefaults(WorkbenchState& s) {
  s.TitleLine = kTitleLine;
  s.ResultFormat = "00.000E+00;-00.00E+00;0.00000000";
  s.ValueFormat = "##0.0000";
  s.Klarg = kDefaultKlarg;
  s.DataInputActive = 0;
  s.AnalysisActive = 0;
  s.AmpFactor = kDefaultAmpFactor;
  // atan(1) is pi / 4.
  s.Pi = 4.0 * std::atan(1.0);
  s.YoungModulus = kDefaultYoungModulus;
  s.PoissonRatio = kDefaultPoissonRatio;
  s.UnitPX = s.UnitPY = kDefaultUnitPerPixel;
  s.UnitNameX = s.UnitNameY = kDefaultUnitName;
  s.FlcPtBounds = kFlcDiagramBounds;
}

namespace {

// Upper bound of a dynamic table used from 1 (0 while not dimensioned).
long long Bound(std::size_t size) { return size == 0 ? 0 : static_cast<long long>(size) - 1; }

long long PatternBound(const WorkbenchState& s) {
  // The shortest of all the per-pattern arrays decides the bound, so an index within it is valid
  // in every one of them.
  std::size_t n = std::min({s.PatX.size(), s.PatY.size(), s.CellPattern.size(), s.PatOutline.size(),
                            s.PatternState.size(), s.PropagationQueue.size(), s.PatternParent.size(),
                            s.PatU.size(), s.PatV.size(), s.PatNorm.size(), s.PatBadCount.size()});
  for (const auto& coef : s.PatCoef) n = std::min(n, coef.size());
  return Bound(n);
}

const char* EntryName(StateTable table) {
  switch (table) {
    case StateTable::SequenceList: return "files";
    case StateTable::Outlines: return "outlines";
    case StateTable::OutlinePoints: return "points in one outline";
    case StateTable::StartPoints: return "start points";
    case StateTable::FlcPoints: return "forming-limit points";
    case StateTable::SelectionPoints: return "selection points";
    case StateTable::FlcSamples: return "profile samples";
    case StateTable::LineBuffer: return "lines before its results";
    case StateTable::Patterns: return "patterns";
    case StateTable::BadPatterns: return "bad patterns";
    case StateTable::Nodes: return "mesh nodes";
    case StateTable::Elements: return "mesh elements";
  }
  // Reached only for a value outside the enumerators.
  return "entries";
}

}  // namespace

long long TableCapacity(const WorkbenchState& s, StateTable table) {
  switch (table) {
    case StateTable::SequenceList: return kMaxSeq;
    case StateTable::Outlines: return kMaxOutline;
    case StateTable::OutlinePoints: return kMaxOutlinePoint;
    case StateTable::StartPoints: return kMaxStart;
    case StateTable::FlcPoints: return kMaxFlcPoint;
    case StateTable::SelectionPoints: return kMaxAosPoint;
    case StateTable::FlcSamples: return kMaxFlcSample;
    case StateTable::LineBuffer: return kMaxLineBuf;
    case StateTable::Patterns: return PatternBound(s);
    case StateTable::BadPatterns: return Bound(s.BadPatList.size());
    case StateTable::Nodes: return Bound(s.NodeTab.size());
    case StateTable::Elements: return Bound(s.ElemTab.size());
  }
  return 0;
}

bool CheckTableCount(const WorkbenchState& s, StateTable table, long long count, std::string* message) {
  const long long capacity = TableCapacity(s, table);
  // Counts from 0 to capacity inclusive fit. With Outlines (capacity 20), 20 fits and 21 gives
  // "holds 21 outlines, more than the 20 that can be kept".
  if (count >= 0 && count <= capacity) return true;
  if (message) {
    if (count < 0)
      *message = "gives " + std::to_string(count) + " as its number of " + EntryName(table);
    else
      *message = "holds " + std::to_string(count) + " " + EntryName(table) + ", more than the " +
                 std::to_string(capacity) + " that can be kept";
  }
  return false;
}

// E3 and both forming-limit codes share pair 3.
int MinMaxPairOf(int32_t displayCode) {
  switch (displayCode) {
    case CodeE1: return 1;
    case CodeE2: return 2;
    case CodeE3:
    case CodeFlcDiagram:
    case CodeFlcDetermination: return 3;
    case CodeE11: return 4;
    case CodeE22: return 5;
    case CodeE12: return 6;
    case CodeAngle: return 7;
    case CodeRotation: return 8;
    case CodeShear: return 9;
    case CodeIsostatic: return 10;
    case CodeU: return 11;
    case CodeV: return 12;
    case CodeNorm: return 13;
    case CodeAccuracy: return 14;
    default: return 0;
  }
}

bool ComputeGridSizes(int32_t lima, int32_t hima, int32_t gridStep, GridSizes& sizes, std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  // The checks run in order: the step, then an unknown size, then a size too large. The first
  // failure found is the one reported.
  if (gridStep < 2)
    return fail("The pattern grid cannot be built: the grid step is " + std::to_string(gridStep) +
                " pixels, it must be at least 2.");
  if (lima <= 0 || hima <= 0)
    return fail("The pattern grid cannot be built: the picture size is not known (" + std::to_string(lima) +
                " x " + std::to_string(hima) + " pixels).");
  // The products use long long so they cannot overflow int32. The + 1 on each side is there
  // because the grey tables are inclusive, 0..lima by 0..hima.
  if (lima > kMaxPictureSide || hima > kMaxPictureSide ||
      (static_cast<long long>(lima) + 1) * (static_cast<long long>(hima) + 1) > kMaxPicturePixels)
    return fail("The pattern grid cannot be built: the picture of " + std::to_string(lima) + " x " +
                std::to_string(hima) + " pixels is too large.");

  const double g = gridStep;
  // Example: lima 640, hima 480, step 8. maxPat = 60 * 80 = 4800, columns = 632 / 8 + 1 = 80, rows
  // = 472 / 8 + 1 = 60, cells = 4800 and meshNodes = 81 * 61 = 4941.
  const double maxPat = RoundHalfEven((hima / g) * (lima / g));
  // The grid that the mesh builder lays over the picture: columns and rows of
  // cell centres from one step in, and one node line more than cells each way.
  const long long columns = static_cast<long long>(Fix((lima - g) / g)) + 1;
  const long long rows = static_cast<long long>(Fix((hima - g) / g)) + 1;
  const long long cells = columns * rows;
  const long long meshNodes = (columns + 1) * (rows + 1);

  // The larger of the area estimate and the laid-out cell count is taken, so every cell of the
  // mesh builder's grid has an entry. In the example, MaxPat is 4800 and MaxBadPat is 2400.
  sizes.MaxPat = static_cast<int32_t>(std::max<long long>(static_cast<long long>(maxPat), cells));
  sizes.MaxBadPat = Nearest(sizes.MaxPat / 2.0);
  const double root = std::sqrt(static_cast<double>(sizes.MaxPat)) + 2.0;
  // In the example, (sqrt(4800) + 2)^2 is about 5081.1, which rounds to 5081. That exceeds the
  // 4941 mesh nodes, so MaxNode is 5081.
  sizes.MaxNode = static_cast<int32_t>(std::max<long long>(static_cast<long long>(RoundHalfEven(root * root)),
                                                           meshNodes));
  return true;
}

bool AllocateGridNoPictures() {
  WorkbenchState& s = State();
  GridTables tables;
  // Works from the stored Lima, Hima and GridStep, which this function never changes.
  if (!BuildTables(s.Lima, s.Hima, s.GridStep, false, tables)) return false;
  InstallTables(std::move(tables), false);
  Yield();
  return true;
}

bool AllocateGrid(int32_t lima, int32_t hima, int32_t gridStep, const std::function<void()>& beforeInstall) {
  GridTables tables;
  if (!BuildTables(lima, hima, gridStep, true, tables)) return false;
  // Runs only after every table was built, so on a refusal the caller keeps using the old tables.
  if (beforeInstall) beforeInstall();
  WorkbenchState& s = State();
  // The new picture size and step are stored only once building has succeeded, just before the
  // tables replace the old ones.
  s.Lima = lima;
  s.Hima = hima;
  s.GridStep = gridStep;
  InstallTables(std::move(tables), true);
  Yield();
  return true;
}

}  // namespace vq::wb
