// The strain-gauge control: a small widget placed on a host form, that keeps
// the process-wide gauge table, draws the gauges on the host's picture,
// computes their strains and offers a context menu to rename or hide a gauge.
// Hosts reach every member by its dispatch identifier through Invoke.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "gauge_table.h"
#include "jauge_abi.h"

namespace vq {
class PictureBox;
}

namespace vq::jauge {

// The host picture bound by the last Add of any instance (empty until then,
// and when that Add's handle matched no picture of its host).
QPointer<PictureBox>& DrawParent();

// Direction of the segment from (x1, y1) to (x2, y2), measured from the
// picture's downward y axis towards its x axis, in degrees (with the factor
// 180 / 3.1415); 0 for a segment of no length.
double SegmentAngle(double x1, double y1, double x2, double y2);

class JaugeCtrl : public QWidget {
  Q_OBJECT

 public:
  // `container`: the form that holds the host pictures (the widget's
  // parent). Creating an instance empties the gauge table. The control's
  // face (a small square with its icon) stays hidden until shown.
  explicit JaugeCtrl(QWidget* container);
  ~JaugeCtrl() override;

  int32_t Invoke(int32_t dispId, int32_t callKind, Value* args, int32_t argCount, Value* result);
  void SetEventSink(JaugeEventSinkFn sink, void* context);

 signals:
  void JPaint();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t Add(Value* args, int32_t argCount, Value* result);
  int32_t AfficheTout(const Value& hdcParent);
  int32_t Affiche(const Value& hdcParent, const Value& index);
  int32_t MouseUp(Value* args, int32_t argCount);
  int32_t DeleteAll();
  int32_t DeleteJauge(const Value& index);
  int32_t GetField(int32_t dispId, const Value& index, Value* result);
  int32_t PutField(int32_t dispId, const Value& index, const Value& value);

  int HitTest(double x, double y) const;
  // The name typed in the input box becomes the selected gauge's name; a
  // blank one keeps the old name, and one that no line of a file can hold
  // (line_values.h) is refused with a message and keeps it too. False when
  // the control was destroyed while a box was open.
  bool RenameClicked();
  int32_t VisibleClicked(bool checked);
  // Clears the host picture and raises JPaint (error 91 when none is bound).
  int32_t ClearAndPaint();
  void RaiseJPaint();

  std::vector<PictureBox*> HostPictures() const;
  PictureBox* FindHostPicture(const Value& hdc, int* position) const;
  void DrawGauge(PictureBox* target, PictureBox* parent, const GaugeRecord& g);
  void DrawLabel(PictureBox* parent, double x, double y, const std::string& name);

  JaugeEventSinkFn sink_ = nullptr;
  void* sinkContext_ = nullptr;
  std::unique_ptr<PictureBox> tampon_;  // hidden work surface
  bool menuOpen_ = false;
};

}  // namespace vq::jauge
