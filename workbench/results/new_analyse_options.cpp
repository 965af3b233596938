// The user axes and the view options of the analysis window: the axes
// symbol and what a click on it does, the configuration and background
// options, smoothing, mean subtraction, amplification, bad patterns, the
// zoom button and the result file opened in a text editor.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>

#include "core/common_dialog.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "lower_cased_name.h"
#include "results/distortion_fit.h"
#include "results/new_analyse.h"
#include "results/strain_ranges.h"
#include "text_file.h"
#include "text_file_opener.h"

namespace vq::wb {

namespace {
const QColor kLightYellow(255, 255, 192);
const char* const kDistortionBoxCaption = "Click to load file";
}

// Axis 1 in light red at AxisAngle, axis 2 in light blue a quarter turn
// further (clockwise on the screen), 20 pixels from the centre, with their
// numbers at the tips and closed heads.
void NewAnalyse::AfficheRepere() {
  const WorkbenchState& s = State();
  Repere->setScaleMode(ScaleMode::Pixels);
  Repere->cls();
  Repere->setDrawWidth(1);
  const double cx = Repere->scaleWidth() / 2, cy = Repere->scaleHeight() / 2;
  struct Axis {
    double angle;
    QColor colour;
    const char* label;
  };
  const Axis axes[2] = {{s.AxisAngle, QColor(255, 0, 0), "1"}, {s.AxisAngle + M_PI / 2, QColor(0, 0, 255), "2"}};
  for (const Axis& a : axes) {
    const double tx = cx + 20 * std::cos(a.angle), ty = cy + 20 * std::sin(a.angle);
    Repere->line(cx, cy, tx, ty, a.colour);
    Repere->setForeColor(a.colour);
    Repere->setCurrentPos(tx, ty);
    Repere->print(QString::fromLatin1(a.label), false);
    const double ax = tx - 4 * std::cos(a.angle - M_PI / 5), ay = ty - 4 * std::sin(a.angle - M_PI / 5);
    const double bx = tx - 4 * std::cos(a.angle + M_PI / 5), by = ty - 4 * std::sin(a.angle + M_PI / 5);
    Repere->line(tx, ty, ax, ay, a.colour);
    Repere->line(tx, ty, bx, by, a.colour);
    Repere->line(ax, ay, bx, by, a.colour);
  }
  Repere->update();
}

void NewAnalyse::OnRepereMouseUp(int button, int, double, double) {
  WorkbenchState& s = State();
  if (button == vq::LeftButton) {
    if (BackgroundToggle == 0) BackgroundToggle = 1;
    BackgroundToggle = -BackgroundToggle;
    SetBackgrounds(BackgroundToggle == -1 ? QColor(255, 255, 255) : kLightYellow);
    AfficheRepere();
    PicAnaRefresh();
    return;
  }
  const vq::MsgResult answer = vq::Dialogs().message(
      this, QStringLiteral("Do you want to draw a new 1 axis on the picture ?"), {}, vq::MsgButtons::YesNoCancel,
      vq::MsgIcon::Question);
  if (answer == vq::MsgResult::Yes) {
    s.AxisPickMode = -1;
  } else if (answer == vq::MsgResult::No) {
    // Back to the picture's axes: the values and their ranges in those axes,
    // from the result already read.
    s.AxisPickMode = 0;
    s.AxisAngle = 0;
    s.AxisCos2 = 1;
    s.AxisSin2 = 0;
    MinMaxDeplacement();
    MinMaxDeformation();
    AfficheRepere();
    PicAnaRefresh();
    if (Overlay* line5 = PicAna->overlay(QStringLiteral("Line5"))) line5->hide();
  }
}

void NewAnalyse::OnShowReferenceClick() { Repere->setVisible(ShowReference->isChecked()); }

void NewAnalyse::OnSmoothComboClick() {
  if (SmoothCombo->isEnabled()) PicAnaRefresh();
}

void NewAnalyse::OnSubMeanCheckClick() {
  WorkbenchState& s = State();
  s.SubtractMean = SubMeanCheck->isChecked() ? 1 : 0;
  if (!s.KeepMinMax) MinMaxDeplacement();
  PicAnaRefresh();
}

void NewAnalyse::OnTextMagniEnter() { PicAnaRefresh(); }
void NewAnalyse::OnAmplificationClick() { PicAnaRefresh(); }
void NewAnalyse::OnBadClick() { PicAnaRefresh(); }
void NewAnalyse::OnInterpolationClick() { PicAnaRefresh(); }

void NewAnalyse::OnCommand1Click() {
  WorkbenchState& s = State();
  if (Command1->text() != QStringLiteral("1:1")) {
    Command1->setText(QStringLiteral("1:1"));
    s.ViewZoom = 0.8;
  } else {
    Command1->setText(QStringLiteral("1:x"));
    s.ViewZoom = 1.0;
  }
  PicAna->setScaleLeft(-10);
  PicAna->setScaleTop(-10);
  PicAnaRefresh();
}

// The current result file in the desktop's text editor, without waiting;
// where no program opens it the user is told. The file is the one the
// engine wrote, found as the result reader finds it (the engine writes
// result names in lower case; the sequence keeps the user's): a name that
// matches several files of its folder opens none of them.
void NewAnalyse::OnEditButtonClick() {
  const WorkbenchState& s = State();
  if (s.StepIndex < 1 || s.StepIndex > s.SeqCount || s.StepIndex > kMaxSeq) return;
  const std::string& named = s.SeqFilePath[static_cast<std::size_t>(s.StepIndex)];
  const vq::CaseInsensitiveLookup found = vq::LookUpCaseInsensitive(vq::NormaliseSeparators(named));
  if (found.Ambiguous()) {
    const std::string why = "it " + vq::NamesNoFileButMatchesText(found.spelling, found.otherSpelling) +
                            " (rename one of the two files)";
    vq::Dialogs().message(this, vq::TextFileNotOpenedText(QString::fromStdString(named), QString::fromStdString(why)),
                          {}, vq::MsgButtons::Ok, vq::MsgIcon::Warning);
    return;
  }
  vq::OpenTextFileOrWarn(this, QString::fromStdString(found.path));
}

void NewAnalyse::OnOption2Click(int index) {
  WorkbenchState& s = State();
  s.InitialConfig = index == 0 ? -1 : 0;
  MinMaxDeplacement();
  MinMaxDeformation();
  PicAnaRefresh();
  if (s.DisplayCode == CodeFlcDetermination && Tools.FlcProfileAgain) Tools.FlcProfileAgain();
}

void NewAnalyse::OnOption3Click(int index) {
  State().OnInitialPicture = index == 0 ? -1 : 0;
  SetTitleCaption();
  if (index == 0) {
    PickEnabled();
  } else {
    PickDisabled();  // no picking on the final picture
  }
  PicAnaRefresh();
}

// The distortion correction on or off. Ticked, it asks for the result file
// whose displacements are the distortion and fits its surfaces; the box then
// names that file. A cancelled dialog, or a file that cannot be fitted (said
// in a message), leaves the box cleared and the correction off. Cleared, the
// surfaces stay for a later choice but are no longer applied. Either way the
// ranges are computed again and the field redrawn.
void NewAnalyse::OnOkDistorClick() {
  WorkbenchState& s = State();
  const auto switchOff = [this, &s] {
    s.DistortionActive = 0;
    OkDistor->setChecked(false);
    OkDistor->setText(QString::fromLatin1(kDistortionBoxCaption));
  };
  if (OkDistor->isChecked()) {
    s.DistortionActive = -1;
    CommonDialog& d = CMD1();
    d.InitDir.clear();  // the folder the dialog last used
    d.Flags = CommonDialog::kFileMustExist | CommonDialog::kHideReadOnly;
    d.FileName = QStringLiteral("*.res");
    d.DefaultExt = QStringLiteral("res");
    d.Filter = QStringLiteral("Result|*.res");
    d.DialogTitle = QStringLiteral("Result for distorsion correction");
    d.CancelError = true;
    QPointer<NewAnalyse> self(this);
    const bool chosen = d.ShowOpen() && !d.Cancelled && d.FileName != QStringLiteral("*.res");
    if (!self) return;
    if (!chosen) {
      switchOff();
    } else {
      OkDistor->setText(d.FileTitle);
      const auto say = [this](const std::string& text) {
        vq::Dialogs().message(this, QString::fromStdString(text), {}, vq::MsgButtons::Ok, vq::MsgIcon::None);
      };
      if (!ReadDataResults(d.FileName.toStdString(), say)) {
        if (!self) return;
        switchOff();
      }
    }
  } else {
    s.DistortionActive = 0;
  }
  MinMaxDeplacement();
  MinMaxDeformation();
  PicAnaRefresh();
}

}  // namespace vq::wb
