// The analysis toolbar's click: the picking tools with their tables, the
// analysis line, saving the selection, the parameters, and the keys that
// belong to the sequence player and the captures.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <string>

#include "core/data_collector.h"
#include "core/params_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "results/analysis_keys.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"
#include "tools/gauge_reading.h"
#include "tools/rectangle_grid.h"
#include "tools/selection_values.h"
#include "tools/status_line.h"
#include "tools/stress_intensity.h"
#include "tools/values_over_selection.h"

namespace vq::wb {

namespace {

// The picture shows the field without gauges or selection marks (deleting
// the gauges clears the picture and has it redrawn), no selection point is
// left, and the tool's mode holds.
void PrepareTool(NewAnalyse& form, int32_t mode) {
  WorkbenchState& s = State();
  if (form.JaugeCtrl1 && form.JaugeCtrl1->NbJauge() != 0) {
    form.JaugeCtrl1->DeleteAll();
  } else {
    form.PicAnaRefresh();
  }
  s.NboxAOS = 0;
  s.PickMode = mode;
}

// The collector shown with a new table of the chosen tool.
void StartToolTable(const std::string& title, const std::string& heads, const std::string& extraNames) {
  ShowInfo();
  StartCollectorTable(title, heads, extraNames);
}

int32_t GaugeTypeOfTool(const QString& key) {
  if (key == analysis_key::kSlider) return vq::tools::kSliderGauge;
  if (key == analysis_key::kRosette) return vq::tools::kRosetteGauge;
  return vq::tools::kLinearGauge;
}

// The tool button of the picking mode pressed, or none.
void PressButtonOfMode(NewAnalyse& form, int32_t mode) {
  if (!form.Toolbar1) return;
  const char* key = nullptr;
  switch (mode) {
    case PickAnalysisLine: key = analysis_key::kClf; break;
    case PickPoint: key = analysis_key::kPoint; break;
    case PickTrait: key = analysis_key::kTrait; break;
    case PickRectangle: key = analysis_key::kRectangle; break;
    case PickSlider: key = analysis_key::kSlider; break;
    case PickJauge: key = analysis_key::kJauge; break;
    case PickRosette: key = analysis_key::kRosette; break;
    default: return form.ReleasePickButtons();
  }
  form.Toolbar1->button(key).setPressed(true);
}

int32_t ModeOfTool(const QString& key) {
  if (key == analysis_key::kPoint) return PickPoint;
  if (key == analysis_key::kTrait) return PickTrait;
  if (key == analysis_key::kRectangle) return PickRectangle;
  if (key == analysis_key::kSlider) return PickSlider;
  if (key == analysis_key::kJauge) return PickJauge;
  return PickRosette;
}

}  // namespace

void AnalysisTools::OnToolbar1Click(const QString& key) {
  if (key == analysis_key::kFinal) return StepFinal();
  if (key == analysis_key::kInitial) return StepInitial();
  if (key == analysis_key::kNextFile) return StepNext();
  if (key == analysis_key::kPreviousFile) return StepPrevious();
  if (key == analysis_key::kSaveAos) return StoreNamedAosFromBox();
  if (key == analysis_key::kClf) {
    // Which of the two lines: the menu at the button; its items choose.
    if (!LineMNU) {
      LineMNU = new QMenu(QStringLiteral("CLF"), &form_);
      LineMNU->setObjectName(QStringLiteral("LineMNU"));
      QAction* flc = LineMNU->addAction(QStringLiteral("Forming limit line"), this,
                                        [this] { ChooseAnalysisLine(AnalysisLineKinds::FlcLine); });
      flc->setObjectName(QStringLiteral("FlcLineMnu"));
      QAction* crack = LineMNU->addAction(QStringLiteral("Crack line"), this,
                                          [this] { ChooseAnalysisLine(AnalysisLineKinds::CrackLine); });
      crack->setObjectName(QStringLiteral("CrackLineMnu"));
      // The click pressed "CLF"; a menu closed without a choice leaves the
      // tool that was chosen, and its button, as they were.
      connect(LineMNU, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] { PressButtonOfMode(form_, State().PickMode); });
      });
    }
    QPoint at = QCursor::pos();
    if (form_.Toolbar1) {
      const QRect r = form_.Toolbar1->button(analysis_key::kClf).rect();
      if (!r.isEmpty()) at = form_.Toolbar1->mapToGlobal(r.bottomLeft());
    }
    LineChoiceMissing = true;  // until one of its lines is chosen
    LineMNU->popup(at);
    return;
  }
  for (const char* pick : analysis_key::kPickKeys)
    if (key == pick) return ChooseTool(key);
  if (key == analysis_key::kParametre) return ShowParametersReadOnly();
  if (key == analysis_key::kRun) return RunSequence();
  if (key == analysis_key::kFilm) return Film();
  if (key == analysis_key::kFilm2) return Film2();
}

void AnalysisTools::ChooseTool(const QString& key) {
  WorkbenchState& s = State();
  LineChoiceMissing = false;
  ReplaceStatusIfShown(kChooseToolHint);
  const int32_t mode = ModeOfTool(key);
  const bool gauge = mode == PickSlider || mode == PickJauge || mode == PickRosette;
  PrepareTool(form_, mode);
  if (gauge) s.PickGaugeType = GaugeTypeOfTool(key);
  const std::string extraNames = PickingExtra(1);
  if (mode == PickPoint) return StartToolTable(PointTitle(s), PointHeads(s, extraNames), extraNames);
  if (mode == PickTrait) return StartToolTable(ProfileTitle(s), ProfileHeads(s, extraNames), extraNames);
  if (mode == PickRectangle) return StartToolTable(RectangleGridTitle(s), RectangleGridLegend(), std::string());
  StartToolTable(vq::tools::GaugeTableTitle(s), vq::tools::GaugeTableHeads(s, s.PickGaugeType, extraNames),
                 extraNames);
}

void AnalysisTools::ChooseAnalysisLine(AnalysisLineKinds kind) {
  WorkbenchState& s = State();
  LineChoiceMissing = false;
  ReplaceStatusIfShown(kChooseLineHint);
  PrepareTool(form_, PickAnalysisLine);
  AnalysisLineKind = kind;
  if (form_.Toolbar1) {
    // The button names the line it serves.
    const QString tip = kind == AnalysisLineKinds::CrackLine ? QStringLiteral("KI Analysis")
                                                              : QStringLiteral("FLC Analysis");
    vq::ToolbarButton clf = form_.Toolbar1->button(analysis_key::kClf);
    clf.setToolTip(tip);
    clf.setDescription(tip);
    clf.setPressed(true);
  }
  if (kind == AnalysisLineKinds::CrackLine)
    StartToolTable(vq::tools::StressIntensityTitle(s), vq::tools::StressIntensityHeads(s, PickingExtra(1)),
                   PickingExtra(1));
}

void AnalysisTools::ShowParametersReadOnly() {
  SetParamsEnabled(0);
  ShowWorkWindow(WorkWindow::Parameters);
}

}  // namespace vq::wb
