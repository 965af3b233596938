// The forming-limit line, the diagram marker and the crack line: what the
// left release on the analysis picture does with each.
#include <QComboBox>
#include <QPointer>
#include <cmath>

#include "core/data_collector.h"
#include "core/main_form.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "keyed_toolbar.h"
#include "number_format.h"
#include "picture_box.h"
#include "results/analysis_quantities.h"
#include "results/field_sampling.h"
#include "results/analysis_keys.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"
#include "tools/flc_profile.h"
#include "tools/graph_panel.h"
#include "tools/selection_file.h"
#include "tools/stress_intensity.h"
#include "tools/stress_intensity_calls.h"

namespace vq::wb {

namespace {

constexpr const char* kNoFlcLineText =
    "Draw the forming-limit line with a drag: a line without length defines no band";
constexpr double kMarkerPixels = 10.0;  // the diagram marker's diameter on screen

}  // namespace

// The line runs from the press to the release point, in whole picture
// pixels as the press and the moves take them: a click without a drag has
// no length and is refused. The data collector is closed before the band is
// laid: its closing would end the picking and drop the band, and the
// determination is to be taken across this band.
void AnalysisTools::ReleaseFlcLine(double x, double y) {
  WorkbenchState& s = State();
  s.DragX1 = RoundHalfEven(x);
  s.DragY1 = RoundHalfEven(y);
  Line1->setEnd(s.DragX1, s.DragY1);
  Line1->hide();
  if (s.DragX0 == s.DragX1 && s.DragY0 == s.DragY1) {
    ShowStatus(QString::fromLatin1(kNoFlcLineText));
    Dialogs().message(&form_, QString::fromLatin1(kNoFlcLineText));
    return;
  }
  if (IsInfoLoaded()) {
    CloseInfo();
    s.PickMode = PickAnalysisLine;  // the tool stays chosen for the next line
  }

  const tools::FlcBandOutline band = tools::FlcBandAroundLine(s.DragX0, s.DragY0, s.DragX1, s.DragY1, s.FlcBand);
  for (std::size_t k = 1; k <= 5; ++k) {
    s.AosX[k] = band.x[k];
    s.AosY[k] = band.y[k];
  }
  s.NboxAOS = 5;
  s.FlcDefined = -1;
  s.DisplayCode = CodeFlcDetermination;
  // The quantity list's handler runs for the determination even when it
  // was chosen already: the panel opens and the profile is taken across
  // the middle of the band.
  QPointer<AnalysisTools> self(this);
  form_.Combo2->setCurrentIndex(QuantityEntryOf(CodeFlcDetermination));
  form_.OnCombo2Click();
  if (!self) return;
  if (form_.Tools.SaveAos) form_.Tools.SaveAos(kTemporaryAos);
  if (form_.Toolbar1) form_.Toolbar1->button(analysis_key::kClf).setPressed(false);
}

// Pressed at the tip, released at the start: the drawn length is the radius
// of the analysis zone around the tip.
void AnalysisTools::ReleaseCrackLine(double x, double y) {
  WorkbenchState& s = State();
  Shape3->hide();
  Line1->hide();
  s.DragX1 = x;
  s.DragY1 = y;
  Line1->setEnd(x, y);
  s.DragLen = std::hypot(s.DragX1 - s.DragX0, s.DragY1 - s.DragY0);
  if (s.DragLen < 3.0 * s.GridStep) return;

  s.NbOutline = 0;
  tools::CrackDefinition crack;
  crack.XFissureArr = s.DragX0;
  crack.YFissureArr = s.DragY0;
  crack.XFissureDep = s.DragX1;
  crack.YFissureDep = s.DragY1;
  crack.RayonFissure = s.DragLen;
  tools::SetCrackDefinition(s, crack);

  QPointer<AnalysisTools> self(this);
  const bool computed = tools::ComputeStressIntensity(&form_);
  if (!self || !computed) return;  // the window closed, or it computes already
  ShowInfo();
  tools::AfficheKI(false, PickingExtra(1), PickingExtra(0));

  s.AosX[1] = crack.XFissureDep;
  s.AosY[1] = crack.YFissureDep;
  s.AosX[2] = crack.XFissureArr;
  s.AosY[2] = crack.YFissureArr;
  s.AosX[3] = crack.RayonFissure;
  s.AosY[3] = 0;
  s.NboxAOS = 3;
  form_.PicAnaRefresh();
  if (!self) return;
  SaveWorkingSelection();
}

// The marker sits on (e2, e1) of the diagram, minor strain across and major
// strain up; a point without a value puts it far off the graph.
void AnalysisTools::PlaceDiagramMarker(double x, double y) {
  WorkbenchState& s = State();
  const double e1 = DonneIso(x, y, CodeE1);
  const double e2 = DonneIso(x, y, CodeE2);
  Shape2->hide();
  const PictureBox* graph = Graph->Graphe;
  const double w = std::fabs(graph->scaleX(kMarkerPixels, ScaleMode::Pixels, ScaleMode::User));
  const double h = std::fabs(graph->scaleY(kMarkerPixels, ScaleMode::Pixels, ScaleMode::User));
  Shape2->setBox(e2 - w / 2, e1 + h / 2, w, -h);
  Shape2->show();

  s.AosX[1] = x;
  s.AosY[1] = y;
  s.NboxAOS = 1;
  if (form_.Tools.SaveAos) form_.Tools.SaveAos(kTemporaryAos);
}

}  // namespace vq::wb
