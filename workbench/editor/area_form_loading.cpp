// The editor's set loading: the set of data files and the reading of one
// member into the window. The file is read and checked whole first
// (data_file_reader.h), then its pictures, and the grid tables they need are
// built; only when all are sound does the editor let go of what it showed.
#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPointer>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/params_form.h"
#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "editor/area_form.h"
#include "editor/editor_keys.h"
#include "editor/data_file_reader.h"
#include "editor/drawing_geometry.h"
#include "editor/editor_pictures.h"
#include "editor/pattern_grid.h"
#include "jauge_host.h"
#include "text_file.h"

namespace vq::wb {

namespace {

QString SizeCaption(const std::string& name, double width, double height) {
  return " " + QString::fromStdString(name) + " (" + QString::number(static_cast<long long>(width)) + "x" +
         QString::number(static_cast<long long>(height)) + ")";
}

}  // namespace

void AreaForm::LecSeq() {
  Combo2->clear();
  List2->clear();
  Extras.Clear();
  const DataFileSet set = vq::wb::LecSeq(FileWritten);
  EndDataShown = set.endDataShown;
  ShowEndDataForSet();
  if (!set.message.empty()) Dialogs().message(this, QString::fromStdString(set.message));
}

bool AreaForm::LecDonArea(int index, bool headerOnly) {
  vq::BusyOperation busy(this, work::kLoad);
  if (!busy.entered()) return false;
  WorkbenchState& s = State();

  // 1. The whole file, checked before anything changes.
  if (index < 1 || index > std::min(s.SeqCount, kMaxSeq)) return false;
  const std::string path = s.SeqFilePath[static_cast<std::size_t>(index)];
  // Large pictures take seconds to read: the status line and the busy
  // pointer say so before the read begins (the yield shows them; the gate
  // keeps the user's input out of it as out of the load's other yields).
  // A read that ends without a word of its own on the line (the head
  // alone, a refusal told in a box, the window closed meanwhile) takes the
  // wait away again.
  const WaitStatus reading(
      QString::fromStdString("Read data file " + s.SeqFileName[static_cast<std::size_t>(index)] + " ... Please wait"));
  if (!busy.yield()) return false;
  DataFileContent file;
  std::string message;
  const DataFileRead read = ReadDataFile(path, file, &message);
  if (read == DataFileRead::NotFormatted) {
    if (!path.empty()) ShowStatus(QString::fromStdString(message));
    return false;
  }
  if (read != DataFileRead::Ok) {
    Dialogs().message(this, QString::fromStdString(message));
    return false;
  }

  // 2. The parameters that member 1 gives, inside the parameters window's
  // limits, so that the grid they size is known before anything is sized.
  int32_t lpatMin = s.LpatMin, lpatMax = s.LpatMax, lgrid = s.Lgrid, precision = s.Precision;
  if (index == 1) {
    if (lpatMin == 0) lpatMin = file.head.parameters.LpatMin;
    if (lpatMax == 0) lpatMax = file.head.parameters.LpatMax;
    if (lgrid == 0) lgrid = file.head.parameters.Lgrid;
    if (precision == 0) precision = file.head.parameters.Precision;
  }
  LimitPatternSizes(lpatMin, lpatMax);
  lgrid = LimitGrid(lgrid);
  precision = LimitPrecision(precision);
  const int32_t gridStep = GridStepOf(lgrid);

  // 3. The pictures, named without folder in the file's folder, read once:
  // the pictures checked are the pictures shown.
  const std::string refPath = vq::ResolveCaseInsensitive(s.LastDir + "/" + file.head.picRef);
  const std::string defPath = vq::ResolveCaseInsensitive(s.LastDir + "/" + file.head.picDef);
  PicturePair pictures;
  if (!ReadPicturePair(refPath, defPath, gridStep, pictures, &message)) {
    Dialogs().message(this, QString::fromStdString(message));
    ShowStatus(QString::fromStdString("This file :" + path +
                                      " is not right formatted, no data could be retrieved from this file"));
    return false;
  }

  // The grid tables for them, built before anything changes: short of
  // memory, the allocation tells it and the editor stays on its member.
  // Once they are built the member is the one on screen.
  const bool sized = AllocateGrid(pictures.ref.width, pictures.ref.height, gridStep, [&] {
    SelectTool(-1);
    ShowGrid(false);
    s.DataFilePath = path;
    DataFileIndex = index;
    s.ReleaseDate = file.head.releaseDate != -1 ? file.head.releaseDate : std::stoi(TodayYyyymmdd());
    s.PicRefName = file.head.picRef;
    s.PicDefName = file.head.picDef;
    s.PicRefPath = refPath;
    s.PicDefPath = defPath;
    s.LpatMin = lpatMin;
    s.LpatMax = lpatMax;
    s.Lgrid = lgrid;
    s.Precision = precision;
    if (index == 1) {
      s.Interpolation = file.head.parameters.Interpolation;
      s.Dazeveation = file.head.parameters.Dazeveation;
      s.LargeStrain = file.head.parameters.LargeStrain;
    }
    s.LpatCur = s.LpatMin;
    s.GridStep = gridStep;
    DeleteAOI();
  });
  if (!sized) return false;
  TakeGreyLevels(pictures);
  pictures = PicturePair{};
  ShowPictures();
  ClearCursorStatus();  // nothing read out of the pictures before
  Label1->setText(SizeCaption(s.PicRefName, RefPictureWidth, RefPictureHeight));
  Label2->setText(SizeCaption(s.PicDefName, DefPictureWidth, DefPictureHeight));
  ShowDataFileName(QString::fromStdString(s.SeqFileName[static_cast<std::size_t>(index)]));

  // 4. Calibration and extra values. Lists kept empty show empty boxes.
  RestoreCalibrationAndExtras(file.head);
  if (Extras.Count() == 0) ShowExtraValues();
  if (headerOnly) {
    NoteDataSaved();
    return true;
  }

  // 5. Material, forming-limit area, crack.
  const DataFileBody& b = file.body;
  RestoreMaterialFlcCrack(b);
  ParamsToForm();

  // 6. Ordinary outlines in file order, then the gauges with their boxes.
  RestoreAreas(b);

  // 7. The grid over the outlines (it yields: the window may close meanwhile).
  QPointer<AreaForm> self(this);
  CreateRectArea();
  if (!self || !busy.windowAlive()) return false;

  // 8. Start points: solved exactly when the file gives both displacements.
  if (!b.startPoints.empty()) {
    const bool anySolved = RestoreStartPoints(b, false);
    AreAPicRefRefresh();
    AreAPicDefRefresh();
    EnterStartPointMode();
    if (anySolved) PropagArea();
    if (!self || !busy.windowAlive()) return false;
  }
  NoteDataSaved();
  return true;
}

void AreaForm::RestoreCalibrationAndExtras(const DataFileHead& h) {
  WorkbenchState& s = State();
  s.UnitNameX = h.unitNameX;
  s.UnitNameY = h.unitNameY;
  s.UnitPX = h.unitPX;
  s.UnitPY = h.unitPY;
  ShowCalibration();
  if (h.extras) {
    Extras = *h.extras;
    ShowExtraValues();
  }
}

void AreaForm::RestoreMaterialFlcCrack(const DataFileBody& b) {
  WorkbenchState& s = State();
  s.YoungModulus = b.youngModulus;
  s.PoissonRatio = b.poissonRatio;
  s.FlcDefined = b.flcDefined ? -1 : 0;
  s.xstrict = b.xstrict;
  s.ystrict = b.ystrict;
  s.FissureDefined = b.fissureDefined ? -1 : 0;
  s.XFissureDep = b.xFissureDep;
  s.YFissureDep = b.yFissureDep;
  s.XFissureArr = b.xFissureArr;
  s.YFissureArr = b.yFissureArr;
  s.RayonFissure = b.rayonFissure;
}

bool AreaForm::RestoreStartPoints(const DataFileBody& b, bool currentIsFirstUnsolved) {
  WorkbenchState& s = State();
  s.NbStart = static_cast<int32_t>(b.startPoints.size());
  bool anySolved = false;
  for (int32_t k = 1; k <= s.NbStart; ++k) {
    const ReadStartPoint& p = b.startPoints[static_cast<std::size_t>(k - 1)];
    const auto uk = static_cast<std::size_t>(k);
    s.StartX[uk] = p.x;
    s.StartY[uk] = p.y;
    s.StartDu[uk] = p.du;
    s.StartDv[uk] = p.dv;
    s.StartSolved[uk] = p.solved ? -1 : 0;
    if (currentIsFirstUnsolved) {
      if (!p.solved && (s.CurStart == 0 || s.CurStart > k)) s.CurStart = k;
    } else if (p.placed) {
      s.CurStart = k;
    }
    anySolved = anySolved || p.solved;
  }
  return anySolved;
}

void AreaForm::RestoreAreas(const DataFileBody& b) {
  WorkbenchState& s = State();
  int32_t slot = 0;
  for (const ReadOutline& o : b.outlines) {
    const auto us = static_cast<std::size_t>(++slot);
    s.Nbox[us] = o.nbox;
    s.TagBox[us] = 0;
    for (int32_t j = 1; j <= o.nbox; ++j) {
      s.OutlineX[us][static_cast<std::size_t>(j)] = o.x[static_cast<std::size_t>(j - 1)];
      s.OutlineY[us][static_cast<std::size_t>(j)] = o.y[static_cast<std::size_t>(j - 1)];
    }
  }
  s.NbOutline = slot + 1;
  // A gauge comes with all of its boxes or not at all: one whose boxes do
  // not fit into the outline table is left out before the control holds it.
  std::string refused;
  for (const GaugeSlot& g : b.gauges) {
    if (!JaugeCtrl1) break;
    const auto boxes = static_cast<int32_t>(GaugeBoxCircles(g.xdep, g.ydep, g.xarr, g.yarr, g.type, s.GridStep).size());
    if (!OutlineRoom(s, boxes)) {
      refused += (refused.empty() ? "" : ", ") + g.name;
      continue;
    }
    int number = 0;
    const QString name = QString::fromStdString(g.name);
    if (JaugeCtrl1->Add(PicRef->hDC(), g.type, g.xdep, g.ydep, g.xarr, g.yarr, &name, &number) != 0) continue;
    std::string error;
    if (!CreateBoxJauge(g.xdep, g.ydep, g.xarr, g.yarr, g.type, number, &error)) {
      JaugeCtrl1->DeleteJauge(number);  // cannot happen after the room check; never a gauge without boxes
      refused += (refused.empty() ? "" : ", ") + g.name;
    }
  }
  if (!refused.empty())
    Dialogs().message(this, QString::fromStdString("No more than " + std::to_string(kMaxOutline) +
                                                   " outlines can be drawn: there is no room left for the boxes of "
                                                   "the gauge(s) " + refused + ", which are not loaded."));
}


}  // namespace vq::wb
