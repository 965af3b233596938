/*
 * Implements the control side: a small face widget, a dispatcher that maps identifiers and call
 * kinds onto the shared gauge table, and the drawing and right-click editing of gauges on a host
 * picture. Add binds a picture, kept in the process-wide DrawParent, whose scale converts gauge
 * coordinates for drawing and picking. Changes that alter what is shown (Enabled, DeleteAll,
 * DeleteJauge, rename, visibility) clear that picture and raise JPaint, both as a Qt signal and
 * through the C sink. Every instance works on the same table and the same bound picture.
 */
#include "jauge_ctrl.h"

#include <QCursor>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "angles.h"
#include "dialog_service.h"
#include "gauge_images.h"
#include "line_values.h"
#include "number_format.h"
#include "picture_box.h"
#include "text_routines.h"

namespace vq::jauge {

namespace {

// The control's face: 540 twips square.
constexpr int kFaceSize = 540 / 15;
// Largest gauge image, in pixels, that is built before turning it; a gauge
// that would need more (an extreme zoom) is shown by its name only.
constexpr double kMaxImageSide = 16384;
// Pixel values are kept in this range before whole-number conversions.
constexpr double kPixelRange = 1.0e9;

// Clamping to ±1e9 keeps later casts to int in range at any scale or zoom; for example, a
// coordinate scaled to 5e12 pixels becomes 1e9.
double Round(double v) { return vq::RoundHalfEven(std::clamp(v, -kPixelRange, kPixelRange)); }

bool IsTrue(int16_t v) { return v != kFalse; }

}  // namespace

QPointer<PictureBox>& DrawParent() {
  // The QPointer clears itself when the picture is destroyed, so drawing and clearing then report
  // kObjectNotSet instead of reaching a deleted widget.
  static QPointer<PictureBox> parent;
  return parent;
}

// Returns 0 for a zero-length segment; otherwise returns the direction from the first point to the
// second in degrees, taken from vq::PolarAngle of the unit vector.
double SegmentAngle(double x1, double y1, double x2, double y2) {
  const double L = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (L == 0.0) return 0.0;
  return vq::PolarAngle((y2 - y1) / L, (x2 - x1) / L) / 3.1415 * 180.0;
}

JaugeCtrl::JaugeCtrl(QWidget* container) : QWidget(container), tampon_(std::make_unique<PictureBox>()) {
  setFixedSize(kFaceSize, kFaceSize);
  // The face is hidden until a host shows it: it would otherwise cover a
  // corner of the form's pictures when the form is shown.
  setVisible(false);
  // Creating an instance resets the shared table for every instance. The count drops to 0, so
  // earlier gauges are no longer drawn, computed or picked, though their slots keep their data.
  GaugeTable& t = TheGaugeTable();
  t.NbJauge = 0;
  t.IniFin = kTrue;
  t.Pi = 4.0 * std::atan(1.0);
}

JaugeCtrl::~JaugeCtrl() = default;

void JaugeCtrl::SetEventSink(JaugeEventSinkFn sink, void* context) {
  sink_ = sink;
  sinkContext_ = context;
}

void JaugeCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(QPoint((width() - 32) / 2, (height() - 32) / 2), GaugeIcon());
}

// ---- dispatch ----

int32_t JaugeCtrl::Invoke(int32_t dispId, int32_t callKind, Value* args, int32_t argCount, Value* result) {
  // Writes go to a local when the caller passed no result, so every branch can assign to out.
  Value ignored;
  Value& out = result ? *result : ignored;
  out = Value{};
  if (argCount < 0 || (argCount > 0 && !args)) return kArgumentNotOptional;
  // Call kinds are bit flags, so Method | PropertyGet also reads a property; for IniFin, a put bit
  // wins over a get bit.
  const bool method = callKind & Method;
  const bool get = callKind & PropertyGet;
  const bool put = callKind & PropertyPut;
  GaugeTable& t = TheGaugeTable();

  switch (dispId) {
    case kMouseUp:
      if (!method) return kMemberNotFound;
      return MouseUp(args, argCount);
    case kAdd:
      if (!method) return kMemberNotFound;
      return Add(args, argCount, &out);
    case kAfficheTout:
      if (!method) return kMemberNotFound;
      if (argCount < 1) return kArgumentNotOptional;
      return AfficheTout(args[0]);
    case kAffiche:
      if (!method) return kMemberNotFound;
      if (argCount < 2) return kArgumentNotOptional;
      return Affiche(args[0], args[1]);
    case kCalculate:
      if (!method) return kMemberNotFound;
      CalculateAll(t);
      return kNoError;
    case kDeleteAll:
      if (!method) return kMemberNotFound;
      return DeleteAll();
    case kDeleteJauge:
      if (!method) return kMemberNotFound;
      if (argCount < 1) return kArgumentNotOptional;
      return DeleteJauge(args[0]);
    case kNbJauge:
      if (!get) return kMemberNotFound;
      out = Value::MakeInt16(t.NbJauge);
      return kNoError;
    case kIniFin:
      if (put) {
        if (argCount < 1) return kArgumentNotOptional;
        int16_t v = 0;
        if (int32_t e = ToTruth(args[argCount - 1], &v)) return e;
        t.IniFin = v;
        return kNoError;
      }
      if (!get) return kMemberNotFound;
      out = Value::MakeBool(IsTrue(t.IniFin));
      return kNoError;
    case kXarr: case kYarr: case kXdep: case kYdep: case kTypeJauge: case kJName: case kEnabled:
    case kVisible: case kTagBox:
      if (put) {
        if (argCount < 2) return kArgumentNotOptional;
        // A put takes the last argument as the value and the first as the index; any arguments
        // between them are ignored.
        return PutField(dispId, args[0], args[argCount - 1]);
      }
      if (!get) return kMemberNotFound;
      if (argCount < 1) return kArgumentNotOptional;
      return GetField(dispId, args[0], &out);
    case kP1D1: case kP2D1: case kP3D1: case kP4D1: case kP1D2: case kP2D2: case kP3D2: case kP4D2:
      if (!put) return kMemberNotFound;
      if (argCount < 2) return kArgumentNotOptional;
      return PutField(dispId, args[0], args[argCount - 1]);
    case kEpsi11: case kEpsi12: case kEpsi22: case kE1: case kE2: case kRot: case kLamda: case kLini:
      if (!get) return kMemberNotFound;
      if (argCount < 1) return kArgumentNotOptional;
      return GetField(dispId, args[0], &out);
    default:
      return kMemberNotFound;
  }
}

int32_t JaugeCtrl::GetField(int32_t dispId, const Value& index, Value* result) {
  const GaugeTable& t = TheGaugeTable();
  bool beyond = false;
  int slot = 0;
  if (int32_t e = ResolveFieldIndex(t, index, &beyond, &slot)) return e;
  // A read beyond the count is not an error: it yields Empty, or False for Enabled.
  if (beyond) {
    *result = dispId == kEnabled ? Value::MakeBool(false) : Value{};
    return kNoError;
  }
  const GaugeRecord& g = t.Slots[slot];
  switch (dispId) {
    case kXarr: *result = Value::MakeInt32(g.Xarr); break;
    case kYarr: *result = Value::MakeInt32(g.Yarr); break;
    case kXdep: *result = Value::MakeInt32(g.Xdep); break;
    case kYdep: *result = Value::MakeInt32(g.Ydep); break;
    case kTagBox: *result = Value::MakeInt32(g.TagBox); break;
    case kTypeJauge: *result = Value::MakeInt16(g.TypeJauge); break;
    case kJName: *result = Value::MakeText(g.JName); break;
    case kEnabled: *result = Value::MakeBool(IsTrue(g.Enabled)); break;
    case kVisible: *result = Value::MakeBool(IsTrue(g.Visible)); break;
    case kEpsi11: *result = Value::MakeReal(g.Epsi11); break;
    case kEpsi12: *result = Value::MakeReal(g.Epsi12); break;
    case kEpsi22: *result = Value::MakeReal(g.Epsi22); break;
    case kE1: *result = Value::MakeReal(g.E1); break;
    case kE2: *result = Value::MakeReal(g.E2); break;
    case kRot: *result = Value::MakeReal(g.Rot); break;
    case kLamda: *result = Value::MakeReal(g.Lamda); break;
    case kLini: *result = Value::MakeReal(g.Lini); break;
    default: return kMemberNotFound;
  }
  return kNoError;
}

int32_t JaugeCtrl::PutField(int32_t dispId, const Value& index, const Value& value) {
  GaugeTable& t = TheGaugeTable();
  bool beyond = false;
  int slot = 0;
  if (int32_t e = ResolveFieldIndex(t, index, &beyond, &slot)) return e;
  // A write beyond the count succeeds and changes nothing. Each value is converted before the
  // field is assigned, so a failing conversion leaves the field as it was.
  if (beyond) return kNoError;
  GaugeRecord& g = t.Slots[slot];
  auto putInt32 = [&](int32_t& field) -> int32_t {
    int32_t v = 0;
    if (int32_t e = ToInt32(value, &v)) return e;
    field = v;
    return kNoError;
  };
  auto putReal = [&](double& field) -> int32_t {
    double v = 0;
    if (int32_t e = ToFiniteReal(value, &v)) return e;
    field = v;
    return kNoError;
  };
  switch (dispId) {
    case kXarr: return putInt32(g.Xarr);
    case kYarr: return putInt32(g.Yarr);
    case kXdep: return putInt32(g.Xdep);
    case kYdep: return putInt32(g.Ydep);
    case kTagBox: return putInt32(g.TagBox);
    case kTypeJauge: {
      int16_t v = 0;
      if (int32_t e = ToInt16(value, &v)) return e;
      g.TypeJauge = v;
      return kNoError;
    }
    // Unlike Add and the rename menu, this stores the name exactly as given, with no length or
    // line check.
    case kJName: g.JName = ToText(value); return kNoError;
    case kVisible: {
      int16_t v = 0;
      if (int32_t e = ToTruth(value, &v)) return e;
      g.Visible = v;
      return kNoError;
    }
    case kEnabled: {
      int16_t v = 0;
      if (int32_t e = ToTruth(value, &v)) return e;
      g.Enabled = v;
      // Enabled is stored before the repaint, so with no bound picture the change stays and the
      // call still reports kObjectNotSet.
      return ClearAndPaint();
    }
    case kP1D1: return putReal(g.P1D1);
    case kP2D1: return putReal(g.P2D1);
    case kP3D1: return putReal(g.P3D1);
    case kP4D1: return putReal(g.P4D1);
    case kP1D2: return putReal(g.P1D2);
    case kP2D2: return putReal(g.P2D2);
    case kP3D2: return putReal(g.P3D2);
    case kP4D2: return putReal(g.P4D2);
    default: return kMemberNotFound;
  }
}

// ---- table changes ----

std::vector<PictureBox*> JaugeCtrl::HostPictures() const {
  // The form comes first when it is itself a picture, then every picture below it at any depth, in
  // findChildren order. Add stores a match's position in this list as ParentIndex.
  std::vector<PictureBox*> list;
  QWidget* container = parentWidget();
  if (!container) return list;
  if (auto* self = qobject_cast<PictureBox*>(container)) list.push_back(self);
  for (PictureBox* pb : container->findChildren<PictureBox*>()) list.push_back(pb);
  return list;
}

PictureBox* JaugeCtrl::FindHostPicture(const Value& hdc, int* position) const {
  int32_t handle = 0;
  // A handle that is not a whole number matches no picture.
  if (ToInt32(hdc, &handle) != kNoError || handle == 0) return nullptr;
  if (!parentWidget()) {
    // An instance without a form: any surface of the process.
    PictureBox* pb = PictureBox::FromHdc(handle);
    if (pb && position) *position = 0;
    return pb;
  }
  PictureBox* found = nullptr;
  const std::vector<PictureBox*> list = HostPictures();
  // Every picture is examined: the last match wins.
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (list[k]->hDC() == handle) {
      found = list[k];
      if (position) *position = static_cast<int>(k);
    }
  }
  return found;
}

int32_t JaugeCtrl::Add(Value* args, int32_t argCount, Value* result) {
  if (argCount < 6) return kArgumentNotOptional;
  GaugeTable& t = TheGaugeTable();
  // position starts as the previous ParentIndex, so it is kept when no picture matches.
  int position = t.ParentIndex;
  PictureBox* parent = FindHostPicture(args[0], &position);
  // A handle of no picture of the host binds nothing: drawing and clearing
  // then fail instead of reaching another control.
  t.ParentIndex = position;
  // The binding is replaced before AddGauge runs, so it changes, possibly to null, even when the
  // gauge itself is refused.
  DrawParent() = parent;
  const Value missing = Value::MakeMissing();
  int16_t index = 0;
  if (int32_t e = AddGauge(t, args[1], args[2], args[3], args[4], args[5], argCount > 6 ? args[6] : missing,
                           &index))
    return e;
  *result = Value::MakeInt16(index);
  return kNoError;
}

int32_t JaugeCtrl::DeleteAll() {
  GaugeTable& t = TheGaugeTable();
  // Every slot, slot 0 included, is disabled and the count set to 0 before painting, so the table
  // is empty even if the call then returns kObjectNotSet.
  for (GaugeRecord& g : t.Slots) g.Enabled = kFalse;
  t.NbJauge = 0;
  return ClearAndPaint();
}

int32_t JaugeCtrl::DeleteJauge(const Value& index) {
  int slot = 0;
  if (int32_t e = ResolveSlot(index, &slot)) return e;
  // Only disables the slot. The count is unchanged, so later gauges keep their indexes and Add
  // never reuses the freed slot; slot 0 and slots above the count are accepted.
  TheGaugeTable().Slots[slot].Enabled = kFalse;
  return ClearAndPaint();
}

int32_t JaugeCtrl::ClearAndPaint() {
  PictureBox* parent = DrawParent().data();
  if (!parent) return kObjectNotSet;
  parent->cls();
  RaiseJPaint();
  return kNoError;
}

void JaugeCtrl::RaiseJPaint() {
  // A JPaint handler may destroy this control; the guard stops the C sink from being called
  // through a deleted object.
  QPointer<JaugeCtrl> self(this);
  emit JPaint();
  if (self && sink_) sink_(sinkContext_, kJPaintEvent);
}

// ---- drawing ----

int32_t JaugeCtrl::AfficheTout(const Value& hdcParent) {
  // The count is read once, and the first failing Affiche stops the loop, leaving later gauges
  // undrawn.
  const int n = TheGaugeTable().NbJauge;
  for (int i = 1; i <= n; ++i) {
    if (int32_t e = Affiche(hdcParent, Value::MakeInt32(i))) return e;
  }
  return kNoError;
}

int32_t JaugeCtrl::Affiche(const Value& hdcParent, const Value& index) {
  int slot = 0;
  if (int32_t e = ResolveSlot(index, &slot)) return e;
  const GaugeRecord& g = TheGaugeTable().Slots[slot];
  // A disabled or hidden gauge succeeds without drawing, before any picture is looked up.
  if (!IsTrue(g.Enabled) || !IsTrue(g.Visible)) return kNoError;
  PictureBox* parent = DrawParent().data();
  PictureBox* target = FindHostPicture(hdcParent, nullptr);
  if (!parent || !target) return kObjectNotSet;
  // Coordinates are scaled with the bound picture's scale. The image goes onto the picture named
  // by hdcParent, while the label goes onto the bound picture.
  DrawGauge(target, parent, g);
  return kNoError;
}

void JaugeCtrl::DrawGauge(PictureBox* target, PictureBox* parent, const GaugeRecord& g) {
  const ScaleMode mode = parent->scaleMode();
  auto px = [&](double v) { return Round(parent->scaleX(v, mode, ScaleMode::Pixels)); };
  auto py = [&](double v) { return Round(parent->scaleY(v, mode, ScaleMode::Pixels)); };
  const double SL = px(parent->scaleLeft()), ST = py(parent->scaleTop());
  const double SW = px(parent->scaleWidth()), SH = py(parent->scaleHeight());
  // A gauge is skipped unless every coordinate lies within one scale width or height beyond each
  // side of the visible area. With a scale left of 0 and a width of 500 pixels, x must lie between
  // -500 and 1000.
  auto outside = [&](double xa, double xb, double ya, double yb) {
    return xa < SL - SW || xb < SL - SW || ya < ST - SH || yb < ST - SH || xa > SL + 2 * SW ||
           xb > SL + 2 * SW || ya > ST + 2 * SH || yb > ST + 2 * SH;
  };

  if (g.TypeJauge == 0 || g.TypeJauge == 2) {
    const double x1 = px(g.Xdep), x2 = px(g.Xarr), y1 = py(g.Ydep), y2 = py(g.Yarr);
    if (outside(x1, x2, y1, y2)) return;
    // The label position stays in scale units, at the rounded midpoint of the two points.
    const double lx = vq::RoundHalfEven((static_cast<double>(g.Xarr) + g.Xdep) / 2.0);
    const double ly = vq::RoundHalfEven((static_cast<double>(g.Yarr) + g.Ydep) / 2.0);
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double length = Round(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
    // Linear gauges are 15 scale units thick and sliders 8. Below 2 pixels in length or thickness
    // nothing is drawn, not even the label.
    const double thickness = px(g.TypeJauge == 0 ? 15.0 : 8.0);
    if (length < 2 || thickness < 2) return;
    if (length <= kMaxImageSide && thickness <= kMaxImageSide) {
      const int w = static_cast<int>(thickness), h = static_cast<int>(length);
      // The image is stretched upright into the buffer, thickness wide and length tall, then
      // handed to drawRotated with the pixel midpoint relative to the scale origin and the negated
      // segment angle.
      tampon_->setSurfaceSize(w + 5, h + 5);
      tampon_->stretchBlt(QRect(0, 0, w, h), GaugeImage(g.TypeJauge), GaugeImage(g.TypeJauge).rect());
      const double angle = SegmentAngle(x1, y1, x2, y2);
      target->drawRotated(Round(cx - SL), Round(cy - ST), tampon_->image(), QRect(0, 0, w, h), -angle,
                          qRgb(255, 255, 255));
    }
    DrawLabel(parent, lx, ly, g.JName);
  } else if (g.TypeJauge == 1) {
    const double left = px(std::min(g.Xdep, g.Xarr)), right = px(std::max(g.Xdep, g.Xarr));
    const double top = py(std::min(g.Ydep, g.Yarr)), bottom = py(std::max(g.Ydep, g.Yarr));
    const double lx = static_cast<double>(std::min(g.Xdep, g.Xarr)) + 4;
    const double ly = static_cast<double>(std::min(g.Ydep, g.Yarr)) + 4;
    if (outside(left, right, top, bottom)) return;
    // The side is that of a square whose diagonal equals the box's: a 30 by 40 pixel box has
    // diagonal 50, so the side is 35.36, rounded to 35.
    const double side =
        Round(std::sqrt(((right - left) * (right - left) + (bottom - top) * (bottom - top)) / 2.0));
    if (side < 2) return;
    if (side <= kMaxImageSide) {
      const int s = static_cast<int>(side);
      target->stretchBlt(QRect(static_cast<int>(Round(left - SL)), static_cast<int>(Round(top - ST)), s, s),
                         GaugeImage(1), GaugeImage(1).rect());
    }
    DrawLabel(parent, lx, ly, g.JName);
  }
}

void JaugeCtrl::DrawLabel(PictureBox* parent, double x, double y, const std::string& name) {
  // Position, font size, boldness and colour are saved and restored around the label, so the
  // host's own drawing state is unchanged.
  const double keptX = parent->currentX(), keptY = parent->currentY();
  const double keptSize = parent->fontSize();
  const bool keptBold = parent->fontBold();
  const QColor keptFore = parent->foreColor();
  parent->setFontSize(8);
  parent->setFontBold(false);
  parent->setForeColor(Qt::black);
  const QString text = QString::fromStdString(name);
  const double tw = parent->textWidth(text), th = parent->textHeight(text);
  // The white box starts 2 pixels, converted to the picture's units, left of the text and covers
  // its measured width and height.
  const double pad = parent->scaleX(2, ScaleMode::Pixels, parent->scaleMode());
  parent->box(x - pad, y, x + tw, y + th, QColor(255, 255, 255), true);
  parent->setCurrentPos(x, y);
  parent->print(text);
  parent->setFontSize(keptSize);
  parent->setFontBold(keptBold);
  parent->setForeColor(keptFore);
  parent->setCurrentPos(keptX, keptY);
}

// ---- picking ----

int JaugeCtrl::HitTest(double x, double y) const {
  // Picks the enabled gauge whose midpoint is nearest (x, y), hidden gauges included, in the bound
  // picture's scale units. The limit is 1% of the scale area's diagonal squared, so a 1000 by 1000
  // area accepts a distance under about 141. Ties go to the lower index. Requires a bound picture,
  // which MouseUp checks first.
  const GaugeTable& t = TheGaugeTable();
  if (t.NbJauge == 0) return -1;
  const PictureBox* parent = DrawParent().data();
  const double w = parent->scaleWidth(), h = parent->scaleHeight();
  const double limit = (w * w + h * h) * (1.0 / 100.0);
  double best = 999999;
  int found = -1;
  for (int i = 1; i <= t.NbJauge; ++i) {
    const GaugeRecord& g = t.Slots[i];
    if (!IsTrue(g.Enabled)) continue;
    const double mx = (static_cast<double>(g.Xdep) + g.Xarr) / 2.0;
    const double my = (static_cast<double>(g.Ydep) + g.Yarr) / 2.0;
    const double d2 = (x - mx) * (x - mx) + (y - my) * (y - my);
    if (d2 < best) {
      best = d2;
      found = i;
    }
  }
  return best < limit ? found : -1;
}

int32_t JaugeCtrl::MouseUp(Value* args, int32_t argCount) {
  if (argCount < 4) return kArgumentNotOptional;
  int16_t button = 0, shift = 0;
  double x = 0, y = 0;
  // All four arguments are converted, and can fail, even for clicks that are then ignored.
  if (int32_t e = ToInt16(args[0], &button)) return e;
  if (int32_t e = ToInt16(args[1], &shift)) return e;
  if (int32_t e = ToFiniteReal(args[2], &x)) return e;
  if (int32_t e = ToFiniteReal(args[3], &y)) return e;
  GaugeTable& t = TheGaugeTable();
  // Only a right click (button 2) on a non-empty table opens the menu, and never while a menu or
  // rename box from an earlier click is still open.
  if (t.NbJauge == 0 || button != 2 || menuOpen_) return kNoError;
  if (!DrawParent()) return kObjectNotSet;
  const int i = HitTest(x, y);
  if (i == -1) return kNoError;
  t.SelJauge = static_cast<int16_t>(i);
  const GaugeRecord& g = t.Slots[i];
  std::vector<MenuItem> items(2);
  items[0].caption = QStringLiteral("Rename ") + QString::fromStdString(g.JName);
  items[1].caption = QStringLiteral("Visible");
  items[1].checked = IsTrue(g.Visible);
  // The menu and the input box run their own event loops: the host may be
  // closed meanwhile (then nothing more is done), and a second click is not
  // taken while the first one is being answered.
  menuOpen_ = true;
  QPointer<JaugeCtrl> self(this);
  const int choice = Dialogs().popupMenu(this, items, QCursor::pos());
  if (!self) return kNoError;
  // RenameClicked returns false only when the control was destroyed during its dialogs; no member
  // may be touched after that.
  if (choice == 0 && !RenameClicked()) return kNoError;
  menuOpen_ = false;
  if (choice == 0) return ClearAndPaint();
  if (choice == 1) return VisibleClicked(items[1].checked);
  return kNoError;
}

bool JaugeCtrl::RenameClicked() {
  const int sel = TheGaugeTable().SelJauge;
  // The selected slot and its name are read before the dialog, which runs its own event loop.
  const std::string kept = TheGaugeTable().Slots[sel].JName;
  const QString current = QString::fromStdString(kept);
  QPointer<JaugeCtrl> self(this);
  const std::optional<QString> answer =
      Dialogs().inputBox(this, QStringLiteral("Give the new name"), QStringLiteral("Change name of ") + current,
                         current);
  if (!self) return false;
  // A cancelled box is treated as an empty answer.
  const std::string typed = answer ? answer->toStdString() : std::string();
  // A gauge's name is a line of the data and selection files: one that no
  // line can hold is refused, and the gauge keeps its name.
  if (!vq::FitsInALine(typed)) {
    Dialogs().message(this, QString::fromStdString(vq::LineValueRefusal("The gauge name", typed)), {},
                      MsgButtons::Ok, MsgIcon::Warning);
    // A refused name leaves the gauge unchanged; the result says only whether the control still
    // exists.
    return static_cast<bool>(self);
  }
  GaugeRecord& g = TheGaugeTable().Slots[sel];
  g.JName = typed;
  // A blank answer restores the previous name; any other answer is stored untrimmed.
  if (vq::Trim(g.JName).empty()) g.JName = kept;
  return true;
}

// Sets Visible to the opposite of checked, so a checked menu item hides the gauge.
int32_t JaugeCtrl::VisibleClicked(bool checked) {
  GaugeRecord& g = TheGaugeTable().Slots[TheGaugeTable().SelJauge];
  g.Visible = checked ? kFalse : kTrue;
  return ClearAndPaint();
}

}  // namespace vq::jauge
