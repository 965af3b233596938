// The one process-wide state of the workbench. Every window reads and writes
// its members directly by name (vq::wb::State().LastDir, ...); there is no
// accessor layer and no change notification.
//
// Types follow the files and the old design: truth values are 16-bit -1/0
// (int16_t), whole numbers 32-bit (int32_t), reals double, texts UTF-8
// std::string. Fixed arrays exist from start-up with the bounds given (an
// array "0..20" has 21 elements); dynamic arrays are sized by AllocateGrid /
// AllocateGridNoPictures and are empty until then. Lists "used from 1" leave
// element 0 empty.
//
// The editor and the analysis window are never open together, so three
// per-pattern arrays serve both with different meanings; each has one storage
// and two names (the analysis names are references to the editor's arrays).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh_records.h"

namespace vq::wb {

// A dynamic two-dimensional array indexed (x, y) with inclusive bounds
// 0..maxX, 0..maxY, all elements 0 after Dimension.
template <typename T>
class Array2D {
 public:
  // Discards the contents. Negative bounds give an empty array.
  void Dimension(int32_t maxX, int32_t maxY) {
    if (maxX < 0 || maxY < 0) {
      Clear();
      return;
    }
    nx_ = static_cast<std::size_t>(maxX) + 1;
    ny_ = static_cast<std::size_t>(maxY) + 1;
    data_.assign(nx_ * ny_, T{});
  }
  void Clear() {
    nx_ = ny_ = 0;
    data_.clear();
    data_.shrink_to_fit();
  }
  bool Empty() const { return data_.empty(); }
  // Upper bounds (-1 when not dimensioned).
  int32_t MaxX() const { return static_cast<int32_t>(nx_) - 1; }
  int32_t MaxY() const { return static_cast<int32_t>(ny_) - 1; }
  bool Contains(long long x, long long y) const {
    return x >= 0 && y >= 0 && static_cast<std::size_t>(x) < nx_ && static_cast<std::size_t>(y) < ny_;
  }
  // Unchecked access for inner loops: the caller keeps (x, y) inside.
  T& operator()(int32_t x, int32_t y) { return data_[static_cast<std::size_t>(y) * nx_ + x]; }
  const T& operator()(int32_t x, int32_t y) const { return data_[static_cast<std::size_t>(y) * nx_ + x]; }
  // Checked access: outside the bounds Get gives 0 and Set does nothing.
  T Get(long long x, long long y) const { return Contains(x, y) ? (*this)(int32_t(x), int32_t(y)) : T{}; }
  void Set(long long x, long long y, T v) {
    if (Contains(x, y)) (*this)(int32_t(x), int32_t(y)) = v;
  }

 private:
  std::size_t nx_ = 0, ny_ = 0;
  std::vector<T> data_;
};

// The grid's bounding box in picture pixels.
struct GridBox {
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct RealBox {
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
};

struct RealSegment {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// One colour-table entry of an 8-bit picture.
struct PaletteEntry {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct StressIntensity {
  double J = 0.0, KI = 0.0, KII = 0.0, KIfromJ = 0.0, JfromKs = 0.0;
};

// Current range of one quantity and the saved copy the min-max options restore.
struct MinMaxPair {
  double Max = 0.0, Min = 0.0;
  double SavedMax = 0.0, SavedMin = 0.0;
};

// Samples of the forming-limit profile, 0..100.
struct FlcProfileSamples {
  std::array<double, 101> Abscissa{};
  std::array<double, 101> Major{};  // major strain
  std::array<double, 101> Minor{};  // minor strain
  std::array<int32_t, 101> Used{};
};

// Indices of PatCoef: the bilinear field u = au X + bu Y + cu XY + du, v alike.
enum PatCoefIndex { CoefAu = 0, CoefBu, CoefCu, CoefDu, CoefAv, CoefBv, CoefCv, CoefDv };

// Display codes of the analysis window and the MinMaxTable pair of each.
enum DisplayCodes : int32_t {
  CodeE1 = 0, CodeE2 = 1, CodeU = 2, CodeV = 3, CodeNorm = 4, CodeMesh = 5, CodeVectors = 6,
  CodeRotation = 7, CodeIsostatic = 8, CodeE11 = 9, CodeE22 = 10, CodeE12 = 11, CodeAngle = 12,
  CodeAccuracy = 13, CodeE3 = 14, CodeFlcDiagram = 15, CodeFlcDetermination = 16, CodeShear = 17
};
// The MinMaxTable pair (1..14) of a display code; 0 for the mesh, the vectors
// and codes out of range, which have no range.
int MinMaxPairOf(int32_t displayCode);

constexpr int kMaxSeq = 2048;       // SeqFilePath / SeqFileName, used from 1
constexpr int kMaxOutline = 20;     // outlines 0..20
constexpr int kMaxOutlinePoint = 50;  // points 0..50 of an outline
constexpr int kMaxStart = 20;       // start points 0..20
constexpr int kNoPick = -9999;      // PickMode: no picking tool

// Largest picture accepted for the grey-level tables (pixels of one picture).
constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;
constexpr int32_t kMaxPictureSide = 32000;

struct WorkbenchState {
  WorkbenchState() = default;
  WorkbenchState(const WorkbenchState&) = delete;  // the aliases below bind to this object
  WorkbenchState& operator=(const WorkbenchState&) = delete;

  // --- Paths and configuration
  std::string TitleLine;  // main window caption, version= of data files
  std::string StartDir;   // holds dazeve.ini and the area files; current again at exit
  std::string IniPath;    // StartDir + "/dazeve.ini"
  std::string LastDir;    // folder of the last file chosen; initial folder of every dialog
  std::string ExePath;    // the batch engine, relative to StartDir unless absolute
  std::string CurrentFile;       // full path last returned by the shared open dialog
  std::string CurrentFileTitle;  // its file name part
  int16_t DataInputActive = 0;   // -1 while the editor is open
  int16_t AnalysisActive = 0;    // -1 while the analysis window is open
  std::string ResultFormat;      // number pattern of result tables
  std::string ValueFormat;       // number pattern of value read-outs
  double Pi = 0.0;

  // --- Current file set
  std::array<std::string, kMaxSeq + 1> SeqFilePath{};
  std::array<std::string, kMaxSeq + 1> SeqFileName{};
  int32_t SeqCount = 0;
  int32_t SequenceMode = 0;  // 0 sequential, anything else incremental
  std::string DataFilePath;  // current data file (editor) or result file (analysis)
  std::string DataFileTitle; // its file name part
  std::string TempResPath;

  // --- Pictures
  std::string PicRefPath, PicDefPath;
  std::string PicRefName, PicDefName;
  int32_t Lima = 0, Hima = 0;  // picture width and height
  Array2D<int32_t> RefGrey, DefGrey;  // (0..Lima, 0..Hima), indexed (x, y)
  std::array<PaletteEntry, 256> BmpPalette{};

  // --- Pattern grid
  int32_t MaxPat = 0;     // upper bound of every per-pattern array
  int32_t MaxBadPat = 0;  // upper bound of BadPatList
  int32_t MaxNode = 0;    // upper bound of NodeTab
  int32_t NbPat = 0;
  int32_t GridStep = 0;   // 2 * Fix(Lgrid / 2)
  GridBox WorkRectangle;
  std::vector<int32_t> PatX, PatY;
  std::vector<int32_t> CellPattern;
  std::vector<int32_t> PatOutline;
  std::vector<int32_t> BadPatList;
  int32_t NbBadPat = 0;  // count of BadPatList (also called BadPatCount)
  std::array<std::vector<double>, 8> PatCoef{};  // indexed by PatCoefIndex
  std::vector<double> PatU, PatV, PatNorm, PatBadCount;
  std::vector<NodeRecord> NodeTab;     // 0..MaxNode
  std::vector<ElementRecord> ElemTab;  // 0..MaxPat, indexed by GridIndexAt
  int32_t NbNode = 0;

  // Per-pattern arrays with two meanings: editor name, then analysis name.
  std::vector<int32_t> PatternState;      // 0 not reached, -1 reached, 2 bad, 3 bad and reached
  std::vector<int32_t>& PatStartPoint = PatternState;  // start point of each result record
  std::vector<int32_t> PropagationQueue;  // patterns in their visiting order
  std::vector<int32_t>& PatValid = PropagationQueue;   // -1 good pattern
  std::vector<int32_t> PatternParent;     // pattern from which each one was reached
  std::vector<int32_t>& PatSize = PatternParent;       // pattern size of each result record
  // Propagation preview of the editor: patterns placed in PropagationQueue
  // (also called ReachedCount), and the half-width, in pattern numbers, of its
  // neighbour search set by the grid builder (also called ColumnWindow).
  int32_t NbQueued = 0;
  int32_t GridRowSpan = 0;

  // --- Outlines, start points, selection points
  std::array<std::array<int32_t, kMaxOutlinePoint + 1>, kMaxOutline + 1> OutlineX{};  // [outline][point]
  std::array<std::array<int32_t, kMaxOutlinePoint + 1>, kMaxOutline + 1> OutlineY{};
  std::array<int32_t, kMaxOutline + 1> Nbox{};
  std::array<int32_t, kMaxOutline + 1> OutlineTag{};  // TagBox: 0, or the gauge of a gauge box
  int32_t NbOutline = 0;
  std::array<int32_t, kMaxOutline + 1> BestPatternOfOutline{};
  int32_t NbStart = 0, CurStart = 0;
  std::array<int32_t, kMaxStart + 1> StartX{}, StartY{};
  std::array<int32_t, kMaxStart + 1> StartDu{}, StartDv{};
  std::array<int32_t, kMaxStart + 1> StartSolved{};
  std::array<double, 51> AosX{}, AosY{};
  int32_t NboxAOS = 0;

  // --- Correlation parameters and material
  int32_t LpatMin = 0, LpatMax = 0;
  int32_t LpatCur = 0;
  int32_t LpatEven = 0;
  int32_t Lgrid = 0;
  int32_t Interpolation = 0;  // 0 bilinear, 1 spline
  int32_t Dazeveation = 0;    // 0 square criterion, 1 crossed criterion
  int32_t LargeStrain = 0;    // 1: strains over 50 %
  int32_t Precision = 0;      // 1 / Precision pixel
  int32_t FlcBand = 0;        // 4 * Lgrid
  double YoungModulus = 0.0;  // MPa
  double PoissonRatio = 0.0;

  // --- Calibration
  double UnitPX = 0.0, UnitPY = 0.0;
  std::string UnitNameX, UnitNameY;

  // --- Crack and stress intensity
  int16_t FissureDefined = 0;
  double XFissureDep = 0.0, YFissureDep = 0.0;
  double XFissureArr = 0.0, YFissureArr = 0.0;
  double RayonFissure = 0.0;
  double KiRadiusIn = 0.0, KiRadiusOut = 0.0;
  double CrackAngle = 0.0;
  double Klarg = 0.0;
  StressIntensity StressIntensityResult;

  // --- Forming limit
  int16_t FlcDefined = 0;
  int32_t xstrict = 0, ystrict = 0;
  int32_t FlcSide = 0;
  int32_t FlcPtCount = 0;
  std::array<int32_t, 21> FlcPtX{}, FlcPtY{};
  GridBox FlcPtBounds;
  FlcProfileSamples FlcProfile;
  int32_t FlcProfileCount = 0;
  std::array<double, 6> FlcFitCoef{};
  RealBox FlcGraphBounds;
  double FlcCutLength = 0.0, FlcBandLength = 0.0, FlcBandCentre = 0.0;
  RealSegment FlcMarkLine;

  // --- Result display and picking
  int32_t DisplayCode = 0;
  int32_t PickMode = 0;  // kNoPick: none
  int16_t InitialConfig = 0;
  int16_t OnInitialPicture = 0;
  double AxisAngle = 0.0;
  int32_t ShowBad = 0;
  int16_t ShowOutOfRange = 0;
  int32_t NbColorLevels = 0;
  double AmpFactor = 0.0;
  int32_t DistortionOn = 0;  // -1 while distortion correction is on (also called DistortionActive)
  int32_t SmoothLevel = 0;
  int32_t SubdivisionCount = 0;
  int16_t RefreshBusy = 0;
  std::array<std::string, 51> QuantityName{}, QuantityUnit{};  // by display code
  std::array<MinMaxPair, 15> MinMaxTable{};  // pairs 1..14, see MinMaxPairOf
  double MeanU = 0.0, MeanV = 0.0, MeanNorm = 0.0;
  double ResultXMin = 0.0, ResultXMax = 0.0, ResultYMin = 0.0, ResultYMax = 0.0;
  int32_t NbBadResult = 0;
  std::array<int32_t, 101> IsoHistogram{};  // over the colour scale (also called LevelHistogram)
  int32_t IsoHistogramMax = 0;              // its largest count (also called LevelHistogramPeak)
  double ScaleClickValue = 0.0;  // value under the last press on the colour scale (also called LastScaleValue)
  std::array<double, 11> SurfaceCoefU{}, SurfaceCoefV{};
  // The fitted distortion surfaces work in centred, scaled coordinates
  // ((x - SurfaceOriginX) / SurfaceScale, alike for y): their coefficients
  // belong to that frame.
  double SurfaceOriginX = 0.0, SurfaceOriginY = 0.0, SurfaceScale = 1.0;
  int32_t NbFitPoints = 0;
  int16_t RunActive = 0;
  int16_t ResizeBusy = 0;
  std::string CollectorHead, CollectorBody;

  // --- Analysis window: view, range policy and user axes
  double ZoomFactor = 0.0;                    // also called ViewZoom
  double FieldWidth = 0.0, FieldHeight = 0.0;  // view span, pixels (ViewSpanX, ViewSpanY)
  int32_t ColourStyle = 0;       // palette of ValueColor (also called ColorPalette)
  int16_t GraphView = 0;         // -1 while the graph view replaces the picture (GraphViewShown)
  int32_t CurrentFileIndex = 0;  // displayed file's position in the sequence list (StepIndex)
  int16_t KeepRanges = 0;        // "Keep Min-Max between sequence" (KeepMinMax)
  int16_t AutoAdjustRanges = 0;  // "Auto adjust Min-Max" (AutoMinMax)
  double AxisCos2 = 0.0, AxisSin2 = 0.0;  // cosine and sine of 2 AxisAngle
  int32_t SubtractMean = 0;      // 1 while "Substract mean" is checked (SubMeanCheck)

  // --- Mouse drags on the editor and analysis pictures
  double DragX0 = 0.0, DragY0 = 0.0;  // DragY0 -1: no drag
  double DragX1 = 0.0, DragY1 = 0.0;
  double DragLen = 0.0;
};

// The one instance (created empty on first use).
WorkbenchState& State();
// Replaces the instance by an empty one: every number 0, every text empty,
// every dynamic array empty. For tests; references to the old instance die.
void ResetState();
// The start-up defaults that do not come from the configuration file:
// TitleLine, ResultFormat, ValueFormat, Klarg, DataInputActive,
// AnalysisActive, AmpFactor, Pi.
void SetStartupDefaults(WorkbenchState& s);

// The title line (caption of the main window, version= of data files).
extern const char* const kTitleLine;

// Sizes of the grid tables for a picture of lima x hima pixels and a grid
// step: computed without allocating.
struct GridSizes {
  int32_t MaxPat = 0, MaxBadPat = 0, MaxNode = 0;
};
// False (and `error` set) when the step is below 2 or the picture size is
// not usable.
bool ComputeGridSizes(int32_t lima, int32_t hima, int32_t gridStep, GridSizes& sizes, std::string* error);

// Dimensions every per-pattern array, NodeTab, ElemTab, BadPatList and the
// grey-level tables RefGrey and DefGrey (0..Lima, 0..Hima) for the current
// Lima, Hima and GridStep; all new elements are 0. Refuses (a message, false,
// nothing changed) a grid step below 2, a picture size of 0 or a picture too
// large to hold. Yields once to the event loop at its end.
bool AllocateGrid();
// The same without RefGrey and DefGrey, which keep their sizes and contents.
bool AllocateGridNoPictures();

}  // namespace vq::wb
