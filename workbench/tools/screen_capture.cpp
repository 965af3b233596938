// Captures of the field with its title, colour scale, axes and graph: "Film"
// puts one capture on the clipboard and offers to save it, "Film2" saves one
// capture of every file from the displayed one to the last.
//
// A capture is rendered from the window's own widgets, never copied from the
// screen, so that nothing lying over the window gets into it. Pictures are
// written whole or not at all (a temporary file renamed over the target), an
// existing picture is replaced only when the user says so, and a picture
// that could not be written is said in a message.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <array>
#include <string>

#include "busy_operation.h"
#include "core/common_dialog.h"
#include "core/main_form.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "picture_box.h"
#include "results/analysis_works.h"
#include "results/new_analyse.h"
#include "text_file.h"
#include "tools/analysis_tools.h"
#include "tools/capture_name.h"
#include "tools/table_rows.h"

namespace vq::wb {

namespace {

const char* const kSaveToo =
    "The picture is sent to the clipboard\nDo you want to save the picture in a BMP file too ?";
const char* const kSequenceInProgress = "Save sequence in pogress, don't press any key";
const char* const kSequenceSaved = "Sequence saved";
const char* const kOperationCancelled = "Operation cancelled";

// Height of the colour-scale panel in a capture.
constexpr int kScaleHeight = 71;
// What of the field and of the graph panel a capture leaves out at their
// right and bottom edges (their borders).
constexpr int kFieldTrimX = 8, kFieldTrimY = 4, kGraphTrim = 4;

// The widgets of the colour scale itself: its title, the bar, its labels.
std::array<QWidget*, 7> ScaleParts(NewAnalyse& w) {
  return {w.Titre, w.IsoPic, w.LabEchelle[0], w.LabEchelle[1], w.LabEchelle[2], w.LabEchelle[3], w.LabEchelle[4]};
}

// The part of the scale panel that the colour scale takes, from the panel's
// top: the left edge of its leftmost part to the right edge of its rightmost.
QRect ScaleArea(NewAnalyse& w) {
  QRect area;
  for (QWidget* part : ScaleParts(w)) area = area.united(part->geometry());
  return QRect(area.left(), 0, area.width(), kScaleHeight);
}

// The picture as a BMP file, written whole or not at all.
bool WritePicture(const QString& path, const QImage& picture, std::string* error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (picture.isNull() || !picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP")) {
    *error = "the picture could not be encoded";
    return false;
  }
  return vq::WriteFileAtomic(path.toStdString(), bytes.toStdString(), error);
}

QString WriteFailure(const QString& path, const std::string& error) {
  return QStringLiteral("The picture %1 could not be written:\n%2").arg(path, QString::fromStdString(error));
}

}  // namespace

void AnalysisTools::ComposeCapture() {
  NewAnalyse& w = form_;
  PictureBox* pic = w.PicAna;
  const QColor background = pic->backColor();
  w.SetScaleLook(background, Qt::black);

  // The title block, printed onto the field where its title label lies:
  // the picture, the file it is shown from, the extra values' names and
  // values, and the amplification when the drawing uses one.
  const double titleX = pic->fromPixelX(w.Label1->x());
  pic->setCurrentPos(titleX, pic->fromPixelY(w.Label1->y()));
  const std::string names = PickingExtra(1), values = PickingExtra(0);
  pic->print(w.Label1->text() + QStringLiteral(" from ") +
             QString::fromStdString(vq::tools::DisplayedFileName(State())) + QStringLiteral("\r\n") +
             QString::fromStdString(names) + QStringLiteral("\r\n") + QString::fromStdString(values));
  if (w.Amplification->isChecked()) {
    pic->setCurrentX(titleX);  // the line ends the title block
    pic->print(QStringLiteral("Amplification : x ") + w.TextMagni->text());
  }

  const bool graphShown = State().GraphViewShown != 0;
  const int fieldWidth = std::max(0, pic->width() - kFieldTrimX);
  const int fieldHeight = std::max(0, pic->height() - kFieldTrimY);
  const int graphWidth = graphShown ? w.GrapheAna->width() : 0;
  PictureBox* out = w.CopieEcran;
  out->setBackColor(background);
  out->setSurfaceSize(fieldWidth + graphWidth, fieldHeight + kScaleHeight);
  out->cls();
  out->paintWith([&](QPainter& p) {
    p.drawImage(QPoint(0, 0), pic->grabImage(true), QRect(0, 0, fieldWidth, fieldHeight));
    if (w.ShowReference->isChecked()) p.drawImage(QPoint(0, 0), w.Repere->grabImage(false));
    const QRect scale = ScaleArea(w);
    for (QWidget* part : ScaleParts(w))
      if (!part->isHidden())
        part->render(&p, QPoint(0, fieldHeight) + part->pos() - scale.topLeft(), QRegion(),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (graphShown) {
      // The graph without its toggle icon.
      const bool iconShown = !w.Image1->isHidden();
      w.Image1->hide();
      const QRegion graph(0, 0, std::max(0, w.GrapheAna->width() - kGraphTrim),
                          std::max(0, w.GrapheAna->height() - kGraphTrim));
      w.GrapheAna->render(&p, QPoint(fieldWidth, 0), graph, QWidget::DrawWindowBackground | QWidget::DrawChildren);
      if (iconShown) w.Image1->show();
    }
  });
  w.SetNormalScaleLook();
  out->update();
}

void AnalysisTools::Film() {
  vq::BusyOperation busy(&form_, kCaptureWork);
  if (!busy.entered()) return;
  ComposeCapture();
  const QImage capture = form_.CopieEcran->image();
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setImage(capture);

  const vq::MsgResult answer =
      vq::Dialogs().message(&form_, QString::fromLatin1(kSaveToo), {}, vq::MsgButtons::YesNo, vq::MsgIcon::None);
  if (!busy.windowAlive()) return;
  if (answer == vq::MsgResult::Yes) {
    CommonDialog& d = CMD1();
    d.InitDir.clear();  // the folder the dialog last used
    d.Flags = CommonDialog::kExplorer | CommonDialog::kHideReadOnly | CommonDialog::kOverwritePrompt |
              CommonDialog::kNoChangeDir;
    d.FileName = QString::fromStdString(vq::tools::CaptureFileName(State()));
    d.DefaultExt = QStringLiteral("bmp");
    d.DialogTitle = QStringLiteral("Save picture");
    d.Filter = QStringLiteral("bmp file|*.bmp");
    d.CancelError = true;
    // The dialog asks before an existing picture is replaced.
    const bool chosen = d.ShowSave() && !d.Cancelled;
    if (!busy.windowAlive()) return;
    std::string error;
    if (chosen && !WritePicture(d.FileName, capture, &error)) {
      vq::Dialogs().message(&form_, WriteFailure(d.FileName, error), {}, vq::MsgButtons::Ok, vq::MsgIcon::Critical);
      if (!busy.windowAlive()) return;
    }
  }
  form_.PicAnaRefresh();
}

void AnalysisTools::Film2() {
  vq::BusyOperation busy(&form_, kCaptureWork);
  if (!busy.entered()) return;
  WorkbenchState& s = State();
  ShowStatus(QString::fromLatin1(kSequenceInProgress));
  auto cancelled = [&](const QString& text, vq::MsgIcon icon) {
    vq::Dialogs().message(&form_, text, {}, vq::MsgButtons::Ok, icon);
    if (busy.windowAlive()) form_.PicAnaRefresh();
  };

  // The last file is taken now; the loop keeps its own index, so that a step
  // chosen meanwhile cannot move it.
  const int32_t last = s.SeqCount;
  bool folderAsked = false;
  for (int32_t step = std::max<int32_t>(1, s.StepIndex); step <= last; ++step) {
    // The window's step: the load, one yield, the working selection read
    // back on the file (the crack's factors only for a crack that is the
    // working selection).
    const NewAnalyse::StepOutcome shown =
        form_.ShowStep(step, {/*stressIntensity=*/false, /*yieldBeforeSelection=*/true});
    if (shown == NewAnalyse::StepOutcome::WindowGone || !busy.windowAlive()) return;
    if (shown != NewAnalyse::StepOutcome::Shown)
      return cancelled(QString::fromLatin1(kOperationCancelled), vq::MsgIcon::Information);
    ComposeCapture();
    const QImage capture = form_.CopieEcran->image();

    // The folder is asked for on the first file, or on the first capture of
    // this run when none was chosen before.
    if (!folderAsked && (step == 1 || CaptureFolder.isEmpty())) {
      CommonDialog& d = CMD1();
      d.InitDir = QString::fromStdString(s.LastDir);
      d.DialogTitle = QStringLiteral("Choose the directory");
      d.CancelError = true;
      const bool chosen = d.ShowFolder() && !d.Cancelled;
      if (!busy.windowAlive()) return;
      if (!chosen) return cancelled(QString::fromLatin1(kOperationCancelled), vq::MsgIcon::Information);
      CaptureFolder = d.FileName;
      folderAsked = true;
    }

    const QString path = CaptureFolder + u'/' + QString::fromStdString(vq::tools::CaptureFileName(s));
    vq::MsgResult replace = vq::MsgResult::Yes;
    if (QFileInfo::exists(path)) {
      replace = vq::Dialogs().message(
          &form_, QStringLiteral("The picture %1 already exists.\nDo you want to replace it ?").arg(path), {},
          vq::MsgButtons::YesNoCancel, vq::MsgIcon::Question);
      if (!busy.windowAlive()) return;
      if (replace == vq::MsgResult::Cancel)
        return cancelled(QString::fromLatin1(kOperationCancelled), vq::MsgIcon::Information);
    }
    std::string error;
    if (replace == vq::MsgResult::Yes && !WritePicture(path, capture, &error))
      return cancelled(WriteFailure(path, error) + u'\n' + QString::fromLatin1(kOperationCancelled),
                       vq::MsgIcon::Critical);
  }
  vq::Dialogs().message(&form_, QString::fromLatin1(kSequenceSaved), {}, vq::MsgButtons::Ok, vq::MsgIcon::None);
  if (busy.windowAlive()) form_.PicAnaRefresh();
}

}  // namespace vq::wb
