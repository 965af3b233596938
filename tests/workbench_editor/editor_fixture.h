// A fresh workbench state for each editor test, with helpers to give it
// pictures, outlines and a grid.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "dialog_service.h"
#include "grid_tables.h"
#include "editor/editor_pictures.h"
#include "editor/pattern_grid.h"
#include "editor/propagation_preview.h"
#include "editor/start_point_search.h"

namespace editor_test {

using vq::wb::State;
using vq::wb::WorkbenchState;

struct Pt {
  int x, y;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vq::wb::ResetState();
    vq::wb::SetStartupDefaults(State());
    State().NbOutline = 1;
  }
  void TearDown() override { vq::wb::ResetState(); }

  // A picture of w x h pixels (grey levels 0), the grid tables sized for `lgrid`.
  void Picture(int w, int h, int lgrid, int lpat = 9) {
    WorkbenchState& s = State();
    s.Lima = w;
    s.Hima = h;
    s.Lgrid = lgrid;
    s.LpatMin = s.LpatMax = lpat;
    s.GridStep = 2 * (lgrid / 2);
    ASSERT_TRUE(vqtest::AllocateGrid());
    vq::wb::NotePicturesChanged();
  }
  // Fills the reference grey levels by a function of (x, y).
  void FillRef(const std::function<int(int, int)>& grey) {
    WorkbenchState& s = State();
    for (int y = 0; y < s.Hima; ++y)
      for (int x = 0; x < s.Lima; ++x) s.RefGrey(x, y) = grey(x, y);
    vq::wb::NotePicturesChanged();
  }

 public:
  // Appends a closed outline through the points.
  static void AddOutline(const std::vector<Pt>& points, int tag = 0) {
    WorkbenchState& s = State();
    const auto i = static_cast<std::size_t>(s.NbOutline);
    int j = 0;
    for (const Pt& p : points) {
      ++j;
      s.OutlineX[i][static_cast<std::size_t>(j)] = p.x;
      s.OutlineY[i][static_cast<std::size_t>(j)] = p.y;
    }
    ++j;
    s.OutlineX[i][static_cast<std::size_t>(j)] = points.front().x;
    s.OutlineY[i][static_cast<std::size_t>(j)] = points.front().y;
    s.Nbox[i] = j;
    s.TagBox[i] = tag;
    ++s.NbOutline;
  }
  static void AddRectangle(int x1, int y1, int x2, int y2, int tag = 0) {
    AddOutline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, tag);
  }
  // Takes the pictures PicRefPath and PicDefPath into the state as a
  // member's load does: both read (ReadPicturePair), the grid tables sized
  // for them, their grey levels kept. False, with `message`, when the pair
  // is refused.
  static bool TakePictures(std::string* message = nullptr) {
    WorkbenchState& s = State();
    vq::wb::PicturePair pair;
    if (!vq::wb::ReadPicturePair(s.PicRefPath, s.PicDefPath, s.GridStep, pair, message)) return false;
    s.Lima = pair.ref.width;
    s.Hima = pair.ref.height;
    if (!vqtest::AllocateGrid()) return false;
    vq::wb::TakeGreyLevels(pair);
    return true;
  }
  // Adds a solved start point.
  static void AddStart(int x, int y, int du = 0, int dv = 0, bool solved = true) {
    WorkbenchState& s = State();
    const auto k = static_cast<std::size_t>(++s.NbStart);
    s.StartX[k] = x;
    s.StartY[k] = y;
    s.StartDu[k] = du;
    s.StartDv[k] = dv;
    s.StartSolved[k] = solved ? -1 : 0;
    s.CurStart = s.NbStart;
  }

 protected:
  vq::ScriptedDialogService dialogs_;
  vq::ScopedDialogService scoped_{&dialogs_};
  vq::wb::PropagationPreview preview_;
};

}  // namespace editor_test
