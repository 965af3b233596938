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
// One storage per value. Several values are known by two names (the editor,
// the analysis window and the job windows grew their own words for them);
// every second name is a reference member, and all of them are listed
// together in the block "Other names" at the end of WorkbenchState. The
// editor and the analysis window are never open together, so a few storages
// serve both with different meanings; their names tell which meaning a
// window uses.
//
// Counts read from files index these tables: a reader checks the count with
// CheckTableCount (or indexes through CheckedAt) before it writes an entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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

struct RealPoint {
  double x = 0.0, y = 0.0;
};

struct RealSegment {
  RealPoint Start, End;
};

// Vertical ranges of the forming-limit graph: the extremes of the major
// (EpsI) and minor (EpsII) strain of the profile, widened outwards.
struct FlcStrainBounds {
  double EpsIMax = 0.0, EpsIMin = 0.0;
  double EpsIIMax = 0.0, EpsIIMin = 0.0;
};

// One colour-table entry of an 8-bit picture.
struct PaletteEntry {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct StressIntensity {
  double J = 0.0, KI = 0.0, KII = 0.0, KIfromJ = 0.0, JfromKs = 0.0;
  // False after a computation that its crack, calibration or material
  // refused: the values above are 0 and the table row stays empty.
  bool Computed = false;
};

// Current range of one quantity and the saved copy the min-max options restore.
struct MinMaxPair {
  double Max = 0.0, Min = 0.0;
  double SavedMax = 0.0, SavedMin = 0.0;
};

// Samples of the forming-limit profile, 0..100.
struct FlcProfileSamples {
  std::array<double, 101> Abscissa{};  // along the section, pixels
  std::array<double, 101> Major{};  // major strain, percent
  std::array<double, 101> Minor{};  // minor strain, percent
  std::array<int32_t, 101> Used{};  // 1: the sample takes part in the fits
  // The field had a value at the sample (typed samples always have one): a
  // sample without one never takes part, whatever the limit lines say.
  std::array<bool, 101> Valued{};
};

// Indices of PatCoef: the bilinear field u = au X + bu Y + cu XY + du, v alike.
enum PatCoefIndex { CoefAu = 0, CoefBu, CoefCu, CoefDu, CoefAv, CoefBv, CoefCv, CoefDv };

// Display codes of the analysis window and the MinMaxTable pair of each.
enum DisplayCodes : int32_t {
  CodeE1 = 0, CodeE2 = 1, CodeU = 2, CodeV = 3, CodeNorm = 4, CodeMesh = 5, CodeVectors = 6,
  CodeRotation = 7, CodeIsostatic = 8, CodeE11 = 9, CodeE22 = 10, CodeE12 = 11, CodeAngle = 12,
  CodeAccuracy = 13, CodeE3 = 14, CodeFlcDiagram = 15, CodeFlcDetermination = 16, CodeShear = 17
};
// The picking tools of the analysis picture (PickMode).
enum PickModes : int32_t {
  PickNone = -9999, PickAnalysisLine = -1, PickPoint = 0, PickSlider = 1, PickJauge = 2, PickRosette = 3,
  PickTrait = 4, PickRectangle = 5
};
// The MinMaxTable pair (1..14) of a display code; 0 for the mesh, the vectors
// and codes out of range, which have no range.
int MinMaxPairOf(int32_t displayCode);

constexpr int kMaxSeq = 2048;       // SeqFilePath / SeqFileName, used from 1
constexpr int kMaxOutline = 20;     // outlines 0..20
constexpr int kMaxOutlinePoint = 50;  // points 0..50 of an outline
constexpr int kMaxStart = 20;       // start points 0..20
constexpr int kNoPick = -9999;      // PickMode: no picking tool
constexpr int kMaxFlcPoint = 20;    // FlcPtX / FlcPtY, used from 1
constexpr int kMaxAosPoint = 50;    // AosX / AosY, used from 1
constexpr int kMaxLineBuf = 5000;   // LineBuf, used from 1
constexpr int kMaxFlcSample = 100;  // FlcProfile arrays 0..100

// Values that the windows assume where nothing else was read. The readers
// take them for missing keys; SetStartupDefaults sets the material, the
// calibration and the diagram bounds to them.
constexpr double kDefaultYoungModulus = 210000.0;  // MPa
constexpr double kDefaultPoissonRatio = 0.3;
constexpr double kDefaultUnitPerPixel = 1.0;  // UnitPX, UnitPY
inline constexpr const char* kDefaultUnitName = "Pixel";  // UnitNameX, UnitNameY
constexpr double kDefaultKlarg = 3.0;
constexpr double kDefaultAmpFactor = 10.0;
// Start values of every range search: a range that still holds them found no
// value (the "no result" pair of MinMaxTable).
constexpr double kRangeSearchMax = -999999.0;  // start of a maximum
constexpr double kRangeSearchMin = 999999.0;   // start of a minimum
// The value of a sampled field where there is none.
constexpr double kNoValue = 99999.0;
// Bounds of the forming-limit diagram before any point widens them.
constexpr GridBox kFlcDiagramBounds{-10, 10, -15, 25};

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
  // Kept for its name alone: the name part of DataFilePath, which no window
  // reads (each takes it from the path where it needs it).
  std::string DataFileTitle;
  // Kept for its name alone: the work text of the sequence writer and of
  // the analysis window's sequence reader, which hold it in a local.
  std::string TempResPath;

  // --- Pictures
  std::string PicRefPath, PicDefPath;
  std::string PicRefName, PicDefName;
  int32_t Lima = 0, Hima = 0;  // picture width and height
  Array2D<int32_t> RefGrey, DefGrey;  // (0..Lima, 0..Hima), indexed (x, y)
  // Kept for its name alone: the colour table of the last picture read,
  // which is never applied (a pixel's grey level is its byte as stored) and
  // which no window reads, so the picture reader does not keep it.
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
  // Editor: count of BadPatList (which the editor never fills). Analysis
  // window: the result records not flagged good.
  int32_t NbBadPat = 0;
  std::array<std::vector<double>, 8> PatCoef{};  // indexed by PatCoefIndex
  std::vector<double> PatU, PatV, PatNorm, PatBadCount;
  std::vector<NodeRecord> NodeTab;     // 0..MaxNode
  std::vector<ElementRecord> ElemTab;  // 0..MaxPat, indexed by GridIndexAt
  int32_t NbNode = 0;

  // Per-pattern arrays with two meanings (the analysis names are in "Other
  // names" below).
  std::vector<int32_t> PatternState;      // editor: 0 not reached, -1 reached, 2 bad, 3 bad and reached
  std::vector<int32_t> PropagationQueue;  // editor: patterns in their visiting order
  std::vector<int32_t> PatternParent;     // editor: pattern from which each one was reached
  // Propagation preview of the editor: patterns reached so far, and the
  // half-width, in pattern numbers, of its neighbour search, set by the grid
  // builder.
  int32_t NbQueued = 0;
  int32_t GridRowSpan = 0;

  // --- Outlines, start points, selection points
  std::array<std::array<int32_t, kMaxOutlinePoint + 1>, kMaxOutline + 1> OutlineX{};  // [outline][point]
  std::array<std::array<int32_t, kMaxOutlinePoint + 1>, kMaxOutline + 1> OutlineY{};
  std::array<int32_t, kMaxOutline + 1> Nbox{};
  std::array<int32_t, kMaxOutline + 1> OutlineTag{};  // 0, or the gauge of a gauge box
  int32_t NbOutline = 0;
  std::array<int32_t, kMaxOutline + 1> BestPatternOfOutline{};
  int32_t NbStart = 0, CurStart = 0;
  std::array<int32_t, kMaxStart + 1> StartX{}, StartY{};
  std::array<int32_t, kMaxStart + 1> StartDu{}, StartDv{};
  std::array<int32_t, kMaxStart + 1> StartSolved{};
  std::array<double, kMaxAosPoint + 1> AosX{}, AosY{};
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
  std::array<int32_t, kMaxFlcPoint + 1> FlcPtX{}, FlcPtY{};
  GridBox FlcPtBounds;  // diagram bounds: kFlcDiagramBounds widened by the points
  FlcProfileSamples FlcProfile;
  int32_t FlcProfileCount = 0;  // samples in use, 1..FlcProfileCount
  std::array<double, 6> FlcFitCoef{};
  FlcStrainBounds FlcGraphBounds;  // vertical range of the profile graph
  double FlcCutLength = 0.0;   // length over which the samples are spread, pixels
  double FlcBandLength = 0.0;  // width of the gap between the two zones
  double FlcBandCentre = 0.0;  // abscissa of the middle of the gap (mirror point)
  RealSegment FlcMarkLine;     // the whole section across the band, picture pixels
  int32_t FlcPickedSample = 0;  // sample picked by the last click on the graph
  int32_t FlcProfileDone = 0;   // -1 after every profile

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
  int32_t DistortionOn = 0;  // -1 while distortion correction is on
  int32_t SmoothLevel = 0;   // subdivision of map cells read from the smoothing list
  int16_t RefreshBusy = 0;   // -1 while an analysis RedrawGuard lives; written by the guard only
  std::array<std::string, 51> QuantityName{}, QuantityUnit{};  // by display code
  std::array<MinMaxPair, 15> MinMaxTable{};  // pairs 1..14, see MinMaxPairOf
  // MeanNorm is kept for its name alone: no reader of results sets it and
  // no window reads it.
  double MeanU = 0.0, MeanV = 0.0, MeanNorm = 0.0;
  // The good patterns of the result read, whose centre displacements MeanU
  // and MeanV average, and the mean of those displacements with the
  // distortion correction as it stood when the displacement ranges were
  // last computed (SetCorrectedMeans).
  std::vector<int32_t> MeanPatterns;
  double CorrectedMeanU = 0.0, CorrectedMeanV = 0.0;
  // Extremes of the pattern centres of the results read (never reset by the
  // analysis window's reader: the view spans every result since start-up).
  double ResultXMin = 0.0, ResultXMax = 0.0, ResultYMin = 0.0, ResultYMax = 0.0;
  std::array<int32_t, 101> IsoHistogram{};  // counts of the last map over the colour levels
  int32_t IsoHistogramMax = 0;              // its largest count of levels 1..100
  double ScaleClickValue = 0.0;  // value under the last press on the colour scale
  std::array<double, 11> SurfaceCoefU{}, SurfaceCoefV{};
  // The fitted distortion surfaces work in centred, scaled coordinates
  // ((x - SurfaceOriginX) / SurfaceScale, alike for y): their coefficients
  // belong to that frame.
  double SurfaceOriginX = 0.0, SurfaceOriginY = 0.0, SurfaceScale = 1.0;
  int32_t NbFitPoints = 0;
  int16_t RunActive = 0;  // -1 while the sequence player's run is wanted
  int16_t ResizeBusy = 0;  // -1 while the analysis window lays itself out
  // The table of the data collector: its title line and its column-head line
  // (each ending with CR LF), and its value lines.
  std::string CollectorHead, CollectorHeads, CollectorBody;
  // The extra-value names that the table's heads carry, joined by tabs: its
  // rows give their extra values under these heads.
  std::string CollectorExtraNames;

  // --- Analysis window: view and options that its parts share (set by its Load)
  int32_t StepIndex = 0;       // 1-based index of the displayed file in the set
  int16_t KeepMinMax = 0;      // -1: "Keep Min-Max between sequence"
  int16_t AutoMinMax = 0;      // -1: "Auto adjust Min-Max"
  double ViewZoom = 0.0;       // magnification of the view (1: whole picture)
  double ViewSpanX = 0.0, ViewSpanY = 0.0;  // extent of the view, picture pixels
  int32_t ColorPalette = 0;    // palette of ValueColor: 0 classical, 1 grey, 2 enhanced
  int16_t AxisPickMode = 0;    // -1: the next drag draws user axis 1
  double AxisCos2 = 0.0, AxisSin2 = 0.0;  // cosine and sine of 2 AxisAngle
  int16_t GraphViewShown = 0;  // -1 while the graph panel is shown
  int32_t PickGaugeType = 0;   // GaugeType of the next gauge placed
  std::array<double, 4> StrainPathPoint{};  // E1, E2 of the last strain-path point, then of the one before
  int32_t SubtractMean = 0;    // 1 while "Substract mean" is checked (SubMeanCheck)

  // --- Files read line by line up to a section
  // LineBuf and NbLineBuf are kept for their names alone: the lines of a
  // result file before its results are held by the one reader of result
  // files (ResultText), which bounds them itself, and nothing reads them here.
  std::vector<std::string> LineBuf;  // used from 1, at most kMaxLineBuf lines
  int32_t NbLineBuf = 0;
  int32_t ReleaseDate = 0;  // [RELEASE] date of the last file read, yyyymmdd

  // --- Mouse drags on the editor and analysis pictures
  double DragX0 = 0.0, DragY0 = 0.0;  // DragY0 -1: no drag
  double DragX1 = 0.0, DragY1 = 0.0;
  double DragLen = 0.0;

  // --- Other names: every value that a second name reaches. One storage each;
  // this block is the only place where a second name is given.
  // Per-pattern arrays, analysis meaning:
  std::vector<int32_t>& PatStartPoint = PatternState;  // start point of each result record
  std::vector<int32_t>& PatValid = PropagationQueue;   // -1 good pattern
  std::vector<int32_t>& PatSize = PatternParent;       // pattern size of each result record
  // Editor names:
  int32_t& ReachedCount = NbQueued;
  int32_t& ColumnWindow = GridRowSpan;
  int32_t& BadPatCount = NbBadPat;
  std::array<int32_t, kMaxOutline + 1>& TagBox = OutlineTag;
  // Result display and analysis names:
  int32_t& NbBadResult = NbBadPat;
  double& PatXMin = ResultXMin;
  double& PatXMax = ResultXMax;
  double& PatYMin = ResultYMin;
  double& PatYMax = ResultYMax;
  int32_t& DistortionActive = DistortionOn;
  int32_t& SubdivisionCount = SmoothLevel;
  std::array<int32_t, 101>& LevelHistogram = IsoHistogram;
  int32_t& LevelHistogramPeak = IsoHistogramMax;
  double& LastScaleValue = ScaleClickValue;
  int16_t& SequenceRunning = RunActive;
  std::string& CollectorTitle = CollectorHead;
  double& FieldWidth = ViewSpanX;
  double& FieldHeight = ViewSpanY;
  int16_t& GraphView = GraphViewShown;
  // The forming-limit profile:
  int32_t& FlcSampleCount = FlcProfileCount;
  std::array<double, kMaxFlcSample + 1>& FlcAbscissa = FlcProfile.Abscissa;
  std::array<double, kMaxFlcSample + 1>& FlcEpsI = FlcProfile.Major;
  std::array<double, kMaxFlcSample + 1>& FlcEpsII = FlcProfile.Minor;
  std::array<int32_t, kMaxFlcSample + 1>& FlcUsed = FlcProfile.Used;
  FlcStrainBounds& FlcBounds = FlcGraphBounds;
  double& FlcSectionLength = FlcCutLength;
  double& FlcGapWidth = FlcBandLength;
  double& FlcMirrorPoint = FlcBandCentre;
  RealPoint& FlcSectionStart = FlcMarkLine.Start;
  RealPoint& FlcSectionEnd = FlcMarkLine.End;
};

// The one instance (created empty on first use).
WorkbenchState& State();

// The sign that the description "Final -> Initial" (InitialConfig 0) gives
// the displacements along the axes: 1 for "Intial -> Final", -1 otherwise.
// Every reading of a displacement along an axis takes it from here.
inline double ConfigurationSign(const WorkbenchState& s) { return s.InitialConfig == -1 ? 1.0 : -1.0; }
// Replaces the instance by an empty one: every number 0, every text empty,
// every dynamic array empty. For tests; references to the old instance die.
void ResetState();
// The start-up defaults that do not come from the configuration file:
// TitleLine, ResultFormat, ValueFormat, Klarg, DataInputActive,
// AnalysisActive, AmpFactor, Pi, and the values that the windows assume
// before any file gives them: YoungModulus, PoissonRatio, UnitPX, UnitPY,
// UnitNameX, UnitNameY and FlcPtBounds.
void SetStartupDefaults(WorkbenchState& s);

// The tables that counts read from files (data, result, sequence and
// configuration files) index.
enum class StateTable {
  SequenceList,     // SeqFilePath, SeqFileName: 1..kMaxSeq
  Outlines,         // outline slots 1..kMaxOutline
  OutlinePoints,    // points 1..kMaxOutlinePoint of one outline
  StartPoints,      // 1..kMaxStart
  FlcPoints,        // FlcPtX, FlcPtY: 1..kMaxFlcPoint
  SelectionPoints,  // AosX, AosY: 1..kMaxAosPoint
  FlcSamples,       // FlcProfile: 1..kMaxFlcSample
  LineBuffer,       // LineBuf: 1..kMaxLineBuf
  Patterns,         // every per-pattern array, 1..MaxPat as dimensioned
  BadPatterns,      // BadPatList, 1..MaxBadPat as dimensioned
  Nodes,            // NodeTab, 1..MaxNode as dimensioned
  Elements,         // ElemTab, 1..MaxPat as dimensioned
};
// The largest index an entry of the table may have now: the fixed bound, or
// for the grid tables the bound they are dimensioned to (0 while empty).
long long TableCapacity(const WorkbenchState& s, StateTable table);
// True when entries 1..count fit the table (count 0 always fits). Otherwise
// false, and `message` (when given) continues a sentence that begins with the
// file's name: "holds 25 outlines, more than the 20 that can be kept".
bool CheckTableCount(const WorkbenchState& s, StateTable table, long long count, std::string* message);

// Entry i of a table (std::vector or std::array), or nullptr when i lies
// outside it: for indices that come from a file.
template <typename Table>
auto* CheckedAt(Table& table, long long i) {
  using Entry = std::remove_reference_t<decltype(table[0])>;
  if (i < 0 || static_cast<unsigned long long>(i) >= table.size()) return static_cast<Entry*>(nullptr);
  return &table[static_cast<std::size_t>(i)];
}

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
// grey-level tables RefGrey and DefGrey (0..lima, 0..hima) for a picture of
// lima x hima pixels at gridStep; all new elements are 0. The tables are
// built before anything of the state changes: a refusal (a grid step below
// 2, a picture size of 0 or a picture too large to hold) or a want of
// memory (told, false) leaves the whole state as it was, Lima, Hima and
// GridStep included. Once they are built, `beforeInstall` runs (the caller
// lets go of what the old tables served), then Lima, Hima, GridStep and the
// tables take their new values, and the event loop runs once.
bool AllocateGrid(int32_t lima, int32_t hima, int32_t gridStep, const std::function<void()>& beforeInstall);
// The per-pattern arrays, NodeTab, ElemTab and BadPatList again for the
// current Lima, Hima and GridStep, without RefGrey and DefGrey, which keep
// their sizes and contents. Refuses as AllocateGrid does; yields once to the
// event loop at its end.
bool AllocateGridNoPictures();

}  // namespace vq::wb
