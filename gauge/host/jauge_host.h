// Host side of the gauge control: finds the library registered for the class
// "Jauges.JaugeCtrl" in the control registry, loads it once per process, and
// wraps an instance in a typed object. Every member returns 0 or the error
// number of the call (see jauge_abi.h); the control shows no message itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "jauge_abi.h"

namespace vq {
class PictureBox;
}

namespace vq::jauge {

// The registry file of the running program: controls.ini in its folder.
std::string DefaultRegistryFile();

// The library file registered for `className`, as an absolute path (a
// relative entry is taken from the registry's folder). Empty, with a reason
// in `error`, when the file or the entry is missing.
std::string FindRegisteredLibrary(const std::string& className, const std::string& registryFile,
                                  std::string* error);

// Entry points of a loaded control library.
struct ControlLibrary {
  std::string path;
  JaugeCreateFn create = nullptr;
  JaugeDestroyFn destroy = nullptr;
  JaugeWidgetFn widget = nullptr;
  JaugeInvokeFn invoke = nullptr;
  JaugeSetEventSinkFn setEventSink = nullptr;
};

// Loads the gauge control's library (once; it stays loaded). An empty
// `registryFile` means DefaultRegistryFile(). Null, with `error`, on failure.
const ControlLibrary* LoadJaugeLibrary(const std::string& registryFile, std::string* error);

// One instance of the control on a host form.
class JaugeControl : public QObject {
  Q_OBJECT

 public:
  // Creates an instance whose widget is a child of `container`, the form
  // that holds the pictures the gauges are drawn on. Creating an instance
  // empties the gauge table of the process. Null, with `error`, when the
  // control cannot be loaded.
  static std::unique_ptr<JaugeControl> Create(QWidget* container, std::string* error,
                                              const std::string& registryFile = {});
  ~JaugeControl() override;

  // The control's own small widget, hidden until a host shows it.
  QWidget* widget() const { return widget_.data(); }

  // Forwards the mouse-up events of `picture` to MouseUp, as the host
  // contract asks (positions in the picture's scale units).
  void AttachPicture(vq::PictureBox* picture);

  // Late-bound call by dispatch identifier.
  int32_t Invoke(int32_t dispId, int32_t callKind, std::vector<Value> args, Value* result = nullptr);
  // Property read and write of a gauge field (index 1..NbJauge).
  int32_t Get(int32_t dispId, const Value& index, Value* result);
  int32_t Put(int32_t dispId, const Value& index, const Value& value);

  // Typed members.
  int32_t Add(int hdcParent, int type, double xdep, double ydep, double xarr, double yarr,
              const QString* name = nullptr, int* index = nullptr);
  int32_t AfficheTout(int hdcParent);
  int32_t Affiche(int hdcParent, int index);
  int32_t MouseUp(int button, int shift, double x, double y);
  int32_t Calculate();
  int32_t DeleteAll();
  int32_t DeleteJauge(int index);
  int NbJauge();
  int32_t SetIniFin(bool iniFin);
  // The displacements of the four points: d[0..7] = P1D1, P1D2, P2D1, P2D2,
  // P3D1, P3D2, P4D1, P4D2.
  int32_t SetDisplacements(int index, const double d[8]);
  // Field reads: 0 (or "", false) beyond the count or on error.
  int GetInt(int32_t dispId, int index);
  double GetReal(int32_t dispId, int index);
  QString JName(int index);
  bool Enabled(int index);
  // Slots 1 .. NbJauge in order, each read into a `Slot` with the members
  // enabled, name (std::string), type, xdep, ydep, xarr and yarr.
  template <class Slot>
  std::vector<Slot> Slots() {
    std::vector<Slot> table;
    const int n = NbJauge();
    for (int i = 1; i <= n; ++i) {
      Slot g;
      g.enabled = Enabled(i);
      g.name = JName(i).toStdString();
      g.type = GetInt(kTypeJauge, i);
      g.xdep = GetInt(kXdep, i);
      g.ydep = GetInt(kYdep, i);
      g.xarr = GetInt(kXarr, i);
      g.yarr = GetInt(kYarr, i);
      table.push_back(std::move(g));
    }
    return table;
  }

 signals:
  // The control has just cleared the host picture: redraw it, then call
  // AfficheTout while NbJauge is not 0.
  void JPaint();

 private:
  JaugeControl(const ControlLibrary* lib, void* instance, QWidget* widget);
  static void EventTrampoline(void* context, int32_t eventId);

  const ControlLibrary* lib_;
  void* instance_;
  QPointer<QWidget> widget_;
};

}  // namespace vq::jauge
