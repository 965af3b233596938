// The colour-scale panel: the bar of colour levels in the chosen style, the
// value under the mouse on the bar, the limits typed on the end labels, the
// range policy and the colours of values out of the range.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "number_format.h"
#include "results/analysis_quantities.h"
#include "results/new_analyse.h"
#include "results/strain_ranges.h"

namespace vq::wb {

// NbColorLevels bands of equal width, band i (from 1 at the left) in the
// colour of i / (NbColorLevels + 1), each drawn a little wider than its step
// so that no gap remains; a white frame around, drawn with the bar's wide
// pen whatever drew on the bar before.
void NewAnalyse::AfficheEchelleNew() {
  WorkbenchState& s = State();
  s.NbColorLevels = VScroll1->value();
  IsoPic->setScaleMode(ScaleMode::Pixels);
  IsoPic->cls();
  const double w = IsoPic->scaleWidth(), h = IsoPic->scaleHeight();
  const int n = s.NbColorLevels;
  if (n >= 2 && w > 0) {
    const double step = w / n, overlap = w / (n - 1);
    int i = 0;
    for (int k = 0; k * step <= w; ++k) {
      ++i;
      const double x = k * step;
      IsoPic->box(x, 0, x + overlap, h, ColorFromRgbValue(ValueColor(double(i) / (n + 1), s.ColorPalette)), true);
    }
  }
  IsoPic->setDrawWidth(kScaleBarWidePen);
  IsoPic->box(0, 0, w - 1, h - 1, QColor(255, 255, 255));
  IsoPic->update();
}

void NewAnalyse::OnStyleColorClick(int index) {
  State().ColorPalette = index;
  AfficheEchelleNew();
  PicAnaRefresh();
}

void NewAnalyse::OnVScroll1Change() {
  AfficheEchelleNew();
  PicAnaRefresh();
}

void NewAnalyse::OnShowIsoCheckClick() { PicAnaRefresh(); }

void NewAnalyse::OnIsoPicMouseDown(int button, int shift, double x, double y) {
  if (button != vq::LeftButton) return;
  Line2->show();
  Label3->show();
  OnIsoPicMouseMove(button, shift, x, y);
}

void NewAnalyse::OnIsoPicMouseMove(int button, int, double x, double) {
  if (button != vq::LeftButton) return;
  WorkbenchState& s = State();
  const double w = IsoPic->scaleWidth();
  const double value = ScaleValueAt(s.DisplayCode, x, w, s);
  Line2->setLine(x, 0, x, IsoPic->scaleHeight());
  Label3->setText(QString::fromStdString(vq::FormatPattern(value, "0.00E+0")));
  Label3->adjustSize();
  // Right of the line, or left of it where the bar ends.
  double left = x + 1;
  const double labelWidth = IsoPic->scaleX(Label3->width(), ScaleMode::Pixels, ScaleMode::User);
  if (left + labelWidth > w) left = x - 1 - labelWidth;
  Label3->move(static_cast<int>(IsoPic->toPixelX(left)), 0);
  s.LastScaleValue = value;
}

void NewAnalyse::OnIsoPicMouseUp(int, int, double, double) {
  WorkbenchState& s = State();
  Label3->hide();
  Line2->hide();
  if (s.DisplayCode == CodeMesh || s.DisplayCode == CodeVectors) return;
  int32_t peak = 0;
  for (std::size_t level = 1; level <= 100; ++level) peak = std::max(peak, s.LevelHistogram[level]);
  s.LevelHistogramPeak = peak;
}

// A new limit from an end label; the middle labels only redraw. Cancel keeps
// the limit as it was.
void NewAnalyse::OnLabEchelleClick(int index) {
  WorkbenchState& s = State();
  if ((index == 0 || index == 4) && MinMaxPairOf(s.DisplayCode) != 0) {
    const bool maximum = index == 4;
    const QString prompt = maximum ? QStringLiteral("Give a new maximum value") : QStringLiteral("Give a new minimum value");
    const std::optional<QString> answer =
        vq::Dialogs().inputBox(this, prompt, {}, QString::fromStdString(vq::PlainNumberText(s.LastScaleValue)));
    std::optional<std::string> typed;
    if (answer) typed = answer->toStdString();
    ApplyTypedLimit(s.DisplayCode, maximum, typed, s);
  }
  PicAnaRefresh();
}

void NewAnalyse::OnOptionMinMaxClick(int index) {
  WorkbenchState& s = State();
  if (index < 0 || index > 2 || !OptionMinMax[static_cast<std::size_t>(index)]->isEnabled()) return;
  if (s.KeepMinMax && index != 1) {
    const vq::MsgResult answer =
        vq::Dialogs().message(this, QStringLiteral("Do you really want to reinitialize min/max values  ?"),
                              QStringLiteral("WARNING"), vq::MsgButtons::YesNo, vq::MsgIcon::Question);
    if (answer != vq::MsgResult::Yes) {
      OptionMinMax[1]->setEnabled(false);
      OptionMinMax[1]->setChecked(true);
      OptionMinMax[1]->setEnabled(true);
      return;
    }
  }
  s.AutoMinMax = 0;
  s.KeepMinMax = 0;
  if (index == 0) {
    // The ranges as computed, before any typed limit or trim.
    auto restore = [&s](int pair) {
      MinMaxPair& p = s.MinMaxTable[static_cast<std::size_t>(pair)];
      p.Max = p.SavedMax;
      p.Min = p.SavedMin;
    };
    if (s.DisplayCode == CodeIsostatic) {
      restore(MinMaxPairOf(CodeIsostatic));
      restore(MinMaxPairOf(CodeAngle));
    } else if (s.DisplayCode != CodeRotation && s.DisplayCode != CodeShear && MinMaxPairOf(s.DisplayCode) != 0) {
      restore(MinMaxPairOf(s.DisplayCode));
    }
    MinMaxDeplacement();
    MinMaxDeformation();
  } else if (index == 1) {
    s.KeepMinMax = -1;
  } else {
    s.AutoMinMax = -1;
    MinMaxDeplacement();
    MinMaxDeformation();
  }
  PicAnaRefresh();
}

void NewAnalyse::OnDebordeClick() {
  State().ShowOutOfRange = Deborde->isChecked() ? -1 : 0;
  PicAnaRefresh();
}

}  // namespace vq::wb
