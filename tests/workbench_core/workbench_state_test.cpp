// The workbench state: start-up defaults, one storage for the two-meaning
// arrays, and the sizing of the grid tables by AllocateGrid.
#include <gtest/gtest.h>

#include "core/workbench_state.h"
#include "dialog_service.h"
#include "grid_tables.h"

namespace vq::wb {
namespace {

// Tests the shared workbench state: its empty and start-up values, member names that alias one
// storage, count checks against table limits, the sizing of the grid tables by AllocateGrid and
// AllocateGridNoPictures, and the bounds of Array2D and the display-code table. Every test resets
// the process-wide State() before and after, so no test sees values left by another. The scripted
// dialog service is installed for the fixture's lifetime and collects the messages a refused
// allocation shows, which the refusal test counts and reads.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  void TearDown() override { ResetState(); }
  ScriptedDialogService dialogs;
  // Declared after dialogs, so it is built after the service it points to and destroyed before it.
  ScopedDialogService scope{&dialogs};
};

TEST_F(StateTest, StartsEmptyAndGetsTheStartupDefaults) {
  WorkbenchState& s = State();
  EXPECT_TRUE(s.TitleLine.empty());
  EXPECT_EQ(s.MaxPat, 0);
  EXPECT_TRUE(s.PatX.empty());
  EXPECT_TRUE(s.RefGrey.Empty());
  SetStartupDefaults(s);
  EXPECT_EQ(s.TitleLine.rfind("Velquin - Version 4.65.0 - Orvalis - Keldor - ", 0), 0u);
  EXPECT_EQ(s.ResultFormat, "00.000E+00;-00.00E+00;0.00000000");
  EXPECT_EQ(s.ValueFormat, "##0.0000");
  EXPECT_DOUBLE_EQ(s.Klarg, 3.0);
  EXPECT_DOUBLE_EQ(s.AmpFactor, 10.0);
  EXPECT_DOUBLE_EQ(s.Pi, 3.14159265358979323846);
}

TEST_F(StateTest, TwoMeaningArraysShareOneStorage) {
  WorkbenchState& s = State();
  s.GridStep = 10;
  s.Lima = 100;
  s.Hima = 100;
  // The pattern tables must be dimensioned first; 100 x 100 with step 10 gives MaxPat 100, so
  // indices 3 to 5 exist.
  ASSERT_TRUE(vqtest::AllocateGrid());
  s.PatternState[3] = -1;
  s.PropagationQueue[4] = 7;
  s.PatternParent[5] = 2;
  EXPECT_EQ(s.PatStartPoint[3], -1);
  EXPECT_EQ(s.PatValid[4], 7);
  EXPECT_EQ(s.PatSize[5], 2);
  // Comparing addresses proves the names share one object, not just equal values at this moment.
  EXPECT_EQ(&s.PatStartPoint, &s.PatternState);
  EXPECT_EQ(&s.PatValid, &s.PropagationQueue);
  EXPECT_EQ(&s.PatSize, &s.PatternParent);
}

// Some storages take more than one alias: BadPatCount and NbBadResult both reach NbBadPat.
TEST_F(StateTest, EverySecondNameReachesTheOneStorage) {
  WorkbenchState& s = State();
  struct Pair {
    const char* names;
    const void* alias;
    const void* storage;
  };
// The # operator puts both spellings, member paths such as FlcProfile.Abscissa included, into the
// failure message.
#define VQ_PAIR(alias, storage) Pair{#alias " / " #storage, &s.alias, &s.storage}
  const Pair pairs[] = {
      VQ_PAIR(PatStartPoint, PatternState), VQ_PAIR(PatValid, PropagationQueue),
      VQ_PAIR(PatSize, PatternParent), VQ_PAIR(ReachedCount, NbQueued),
      VQ_PAIR(ColumnWindow, GridRowSpan), VQ_PAIR(BadPatCount, NbBadPat),
      VQ_PAIR(TagBox, OutlineTag), VQ_PAIR(NbBadResult, NbBadPat),
      VQ_PAIR(PatXMin, ResultXMin), VQ_PAIR(PatXMax, ResultXMax),
      VQ_PAIR(PatYMin, ResultYMin), VQ_PAIR(PatYMax, ResultYMax),
      VQ_PAIR(DistortionActive, DistortionOn), VQ_PAIR(SubdivisionCount, SmoothLevel),
      VQ_PAIR(LevelHistogram, IsoHistogram), VQ_PAIR(LevelHistogramPeak, IsoHistogramMax),
      VQ_PAIR(LastScaleValue, ScaleClickValue), VQ_PAIR(SequenceRunning, RunActive),
      VQ_PAIR(CollectorTitle, CollectorHead), VQ_PAIR(FieldWidth, ViewSpanX),
      VQ_PAIR(FieldHeight, ViewSpanY), VQ_PAIR(GraphView, GraphViewShown), VQ_PAIR(FlcSampleCount, FlcProfileCount),
      VQ_PAIR(FlcAbscissa, FlcProfile.Abscissa), VQ_PAIR(FlcEpsI, FlcProfile.Major),
      VQ_PAIR(FlcEpsII, FlcProfile.Minor), VQ_PAIR(FlcUsed, FlcProfile.Used),
      VQ_PAIR(FlcBounds, FlcGraphBounds), VQ_PAIR(FlcSectionLength, FlcCutLength),
      VQ_PAIR(FlcGapWidth, FlcBandLength), VQ_PAIR(FlcMirrorPoint, FlcBandCentre),
      VQ_PAIR(FlcSectionStart, FlcMarkLine.Start), VQ_PAIR(FlcSectionEnd, FlcMarkLine.End),
  };
#undef VQ_PAIR
  for (const Pair& p : pairs) EXPECT_EQ(p.alias, p.storage) << p.names;
  // A write through one name is read through the other, also after a reset.
  s.SequenceRunning = -1;
  s.FieldWidth = 0.8;
  EXPECT_EQ(s.RunActive, -1);
  EXPECT_EQ(s.ViewSpanX, 0.8);
  ResetState();
  // After ResetState the aliases still reach one storage, so a reset keeps the pairing.
  State().ReachedCount = 12;
  EXPECT_EQ(State().NbQueued, 12);
}

TEST_F(StateTest, StartupSetsTheValuesTheWindowsAssume) {
  WorkbenchState& s = State();
  SetStartupDefaults(s);
  EXPECT_EQ(s.YoungModulus, 210000.0);
  EXPECT_EQ(s.PoissonRatio, 0.3);
  EXPECT_EQ(s.UnitPX, 1.0);
  EXPECT_EQ(s.UnitPY, 1.0);
  EXPECT_EQ(s.UnitNameX, "Pixel");
  EXPECT_EQ(s.UnitNameY, "Pixel");
  EXPECT_EQ(s.FlcPtBounds.xmin, -10);
  EXPECT_EQ(s.FlcPtBounds.xmax, 10);
  EXPECT_EQ(s.FlcPtBounds.ymin, -15);
  EXPECT_EQ(s.FlcPtBounds.ymax, 25);
}

TEST_F(StateTest, CountsFromFilesAreCheckedAgainstTheirTables) {
  WorkbenchState& s = State();
  s.Lima = 100;
  s.Hima = 100;
  s.GridStep = 10;
  ASSERT_TRUE(vqtest::AllocateGrid());  // MaxPat 100, MaxBadPat 50, MaxNode 144
  struct Case {
    StateTable table;
    long long fits, tooMany;
  };
  // The first eight limits stay the same whatever the picture; Patterns and Elements follow
  // MaxPat, BadPatterns MaxBadPat, and Nodes MaxNode.
  const Case cases[] = {
      {StateTable::SequenceList, 2048, 2049}, {StateTable::Outlines, 20, 21},
      {StateTable::OutlinePoints, 50, 51},    {StateTable::StartPoints, 20, 21},
      {StateTable::FlcPoints, 20, 21},        {StateTable::SelectionPoints, 50, 51},
      {StateTable::FlcSamples, 100, 101},     {StateTable::LineBuffer, 5000, 5001},
      {StateTable::Patterns, 100, 101},       {StateTable::BadPatterns, 50, 51},
      {StateTable::Nodes, 144, 145},          {StateTable::Elements, 100, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.table));
    std::string message;
    // Zero always fits, and so does a count equal to the limit.
    EXPECT_TRUE(CheckTableCount(s, c.table, 0, &message));
    EXPECT_TRUE(CheckTableCount(s, c.table, c.fits, &message));
    // Two accepted counts leave the message empty, so an accepted count writes no text.
    EXPECT_TRUE(message.empty());
    EXPECT_FALSE(CheckTableCount(s, c.table, c.tooMany, &message));
    EXPECT_NE(message.find("more than the " + std::to_string(c.fits) + " that can be kept"), std::string::npos)
        << message;
    EXPECT_FALSE(CheckTableCount(s, c.table, -1, &message));
    // A null message pointer is allowed; the result alone tells the refusal.
    EXPECT_FALSE(CheckTableCount(s, c.table, 1LL << 40, nullptr));
  }
  std::string message;
  EXPECT_FALSE(CheckTableCount(s, StateTable::Outlines, 25, &message));
  EXPECT_EQ(message, "holds 25 outlines, more than the 20 that can be kept");
  // Grid tables not yet dimensioned hold nothing.
  ResetState();
  EXPECT_TRUE(CheckTableCount(State(), StateTable::Patterns, 0, nullptr));
  EXPECT_FALSE(CheckTableCount(State(), StateTable::Patterns, 1, nullptr));
  EXPECT_FALSE(CheckTableCount(State(), StateTable::Nodes, 1, nullptr));
}

TEST_F(StateTest, CheckedAtRefusesIndicesOutsideTheTable) {
  WorkbenchState& s = State();
  // Index 20 is accepted for a 20-entry table, so entries run from 1 to the limit with index 0
  // also valid.
  ASSERT_NE(CheckedAt(s.StartX, 20), nullptr);
  EXPECT_EQ(CheckedAt(s.StartX, 21), nullptr);
  EXPECT_EQ(CheckedAt(s.StartX, -1), nullptr);
  // An undimensioned table refuses every index, 0 included.
  EXPECT_EQ(CheckedAt(s.PatX, 0), nullptr);  // not dimensioned
  *CheckedAt(s.OutlineX[3], 50) = 7;
  EXPECT_EQ(s.OutlineX[3][50], 7);
}

struct SizeCase {
  int lima, hima, step;
  int maxPat, maxBadPat, maxNode;
};

TEST_F(StateTest, AllocateGridSizesTheTablesFromThePictureAndStep) {
  const SizeCase cases[] = {
      {640, 480, 10, 3072, 1536, 3298},  // square-root estimate holds the mesh
      {512, 512, 20, 655, 328, 761},     // 655.36 rounded, 327.5 to even
      // Elongated: the estimate (sqrt(5000) + 2)^2 = 5285 would be short of
      // the 1000 x 5 cell mesh's 1001 x 6 nodes.
      {2000, 10, 2, 5000, 2500, 6006},
      {4000, 4, 2, 4000, 2000, 6003},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lima << " x " << c.hima << " step " << c.step);
    WorkbenchState& s = State();
    s.Lima = c.lima;
    s.Hima = c.hima;
    s.GridStep = c.step;
    ASSERT_TRUE(vqtest::AllocateGrid());
    EXPECT_EQ(s.MaxPat, c.maxPat);
    EXPECT_EQ(s.MaxBadPat, c.maxBadPat);
    EXPECT_EQ(s.MaxNode, c.maxNode);
    // Each table has one slot more than its limit, so numbers 1 to the limit all index it.
    EXPECT_EQ(s.NodeTab.size(), size_t(c.maxNode) + 1);
    EXPECT_EQ(s.ElemTab.size(), size_t(c.maxPat) + 1);
    EXPECT_EQ(s.BadPatList.size(), size_t(c.maxBadPat) + 1);
    for (const auto* v : {&s.PatX, &s.PatY, &s.CellPattern, &s.PatOutline, &s.PatternState,
                          &s.PropagationQueue, &s.PatternParent})
      EXPECT_EQ(v->size(), size_t(c.maxPat) + 1);
    for (const auto& coef : s.PatCoef) EXPECT_EQ(coef.size(), size_t(c.maxPat) + 1);
    for (const auto* v : {&s.PatU, &s.PatV, &s.PatNorm, &s.PatBadCount})
      EXPECT_EQ(v->size(), size_t(c.maxPat) + 1);
    EXPECT_EQ(s.RefGrey.MaxX(), c.lima);
    EXPECT_EQ(s.RefGrey.MaxY(), c.hima);
    EXPECT_EQ(s.DefGrey.MaxX(), c.lima);
    EXPECT_EQ(s.DefGrey.MaxY(), c.hima);
  }
  // A successful sizing shows no message.
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StateTest, MeshOfEveryPictureFitsTheTables) {
  // Node numbers reach (columns + 1) * (rows + 1) and element numbers
  // columns * rows on the mesh laid over the picture.
  for (int lima : {1, 7, 64, 333, 1000, 3000})
    for (int hima : {1, 5, 64, 480, 2999})
      for (int step : {2, 3, 10, 20}) {
        GridSizes z;
        ASSERT_TRUE(ComputeGridSizes(lima, hima, step, z, nullptr));
        // For a picture at least one step wide this is lima / step rounded down: 7 at step 3 gives
        // 2 columns.
        long long cols = (lima - step) / step + 1, rows = (hima - step) / step + 1;
        // At least one column and one row even when the picture is narrower than a step.
        if (lima < step) cols = 1;
        if (hima < step) rows = 1;
        EXPECT_GE(z.MaxNode, (cols + 1) * (rows + 1)) << lima << " " << hima << " " << step;
        EXPECT_GE(z.MaxPat, cols * rows) << lima << " " << hima << " " << step;
      }
}

TEST_F(StateTest, NoPicturesVariantKeepsTheGreyLevelsAndZeroesThePatterns) {
  WorkbenchState& s = State();
  s.Lima = 64;
  s.Hima = 48;
  s.GridStep = 10;
  ASSERT_TRUE(vqtest::AllocateGrid());
  s.RefGrey(64, 48) = 200;
  s.DefGrey(3, 4) = 17;
  s.PatX[2] = 55;
  s.PatCoef[CoefDv][1] = 0.5;
  // A new step with the same picture: 64 x 48 / 36 = 85.33 rounds down to 85 patterns.
  s.GridStep = 6;
  // The grey levels of both pictures survive, while every pattern table comes back zeroed.
  ASSERT_TRUE(AllocateGridNoPictures());
  EXPECT_EQ(s.RefGrey(64, 48), 200);
  EXPECT_EQ(s.DefGrey(3, 4), 17);
  EXPECT_EQ(s.PatX[2], 0);
  EXPECT_EQ(s.PatCoef[CoefDv][1], 0.0);
  EXPECT_EQ(s.MaxPat, 85);  // 8 x 10.67 = 85.33
}

TEST_F(StateTest, AllocateGridRefusesWhatWouldDivideByZeroOrOverflow) {
  struct Bad {
    int lima, hima, step;
    const char* words;
  };
  const Bad cases[] = {
      {640, 480, 0, "at least 2"}, {640, 480, 1, "at least 2"}, {640, 480, -4, "at least 2"},
      {0, 480, 10, "not known"},   {640, 0, 10, "not known"},   {-5, 480, 10, "not known"},
      {100000, 480, 10, "too large"}, {30000, 30000, 10, "too large"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lima << " x " << c.hima << " step " << c.step);
    // A known good grid first, 10 x 10 at step 2, giving MaxPat 100 / 4 = 25, against which an
    // unchanged state can be checked.
    ResetState();
    WorkbenchState& s = State();
    s.Lima = 10;
    s.Hima = 10;
    s.GridStep = 2;
    ASSERT_TRUE(vqtest::AllocateGrid());
    s.PatX[1] = 9;
    s.Lima = c.lima;
    s.Hima = c.hima;
    s.GridStep = c.step;
    dialogs.messages.clear();
    EXPECT_FALSE(vqtest::AllocateGrid());
    EXPECT_FALSE(AllocateGridNoPictures());
    // One message for each of the two refused calls; the first must name the reason.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromLatin1(c.words))) << dialogs.messages[0].text.toStdString();
    // Nothing was changed.
    EXPECT_EQ(s.MaxPat, 25);
    // A refused call keeps the old tables and their contents.
    EXPECT_EQ(s.PatX[1], 9);
    EXPECT_EQ(s.RefGrey.MaxX(), 10);
  }
}

TEST(Array2DTest, CheckedAccessStaysInsideTheBounds) {
  Array2D<int32_t> a;
  // Reading an undimensioned array gives 0 instead of failing.
  EXPECT_EQ(a.Get(0, 0), 0);
  a.Set(0, 0, 5);  // not dimensioned: ignored
  a.Dimension(3, 2);
  EXPECT_EQ(a.MaxX(), 3);
  EXPECT_EQ(a.MaxY(), 2);
  a.Set(3, 2, 9);
  // Writes outside 0..MaxX by 0..MaxY are dropped, so the cell at 3, 2 keeps 9.
  a.Set(4, 2, 1);
  a.Set(-1, 0, 1);
  EXPECT_EQ(a(3, 2), 9);
  EXPECT_EQ(a.Get(4, 2), 0);
  EXPECT_EQ(a.Get(3, 3), 0);
  // A negative dimension leaves the array empty.
  a.Dimension(-1, 2);
  EXPECT_TRUE(a.Empty());
}

TEST(MinMaxPairTest, EveryDisplayCodeHasItsPair) {
  // Indexed by display code 0 to 17; codes 5 and 6 have no pair and 14 to 16 share pair 3.
  const int expected[] = {1, 2, 11, 12, 13, 0, 0, 8, 10, 4, 5, 6, 7, 14, 3, 3, 3, 9};
  for (int code = 0; code <= 17; ++code) EXPECT_EQ(MinMaxPairOf(code), expected[code]) << code;
  // Codes outside the table fall back to 0, the same as a code without a pair.
  EXPECT_EQ(MinMaxPairOf(-1), 0);
  EXPECT_EQ(MinMaxPairOf(18), 0);
}

}  // namespace
}  // namespace vq::wb
