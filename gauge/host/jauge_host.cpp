/*
 * Finds the gauge control's library through the registry file, loads it once, and wraps each
 * instance in a Qt object. Its typed members pack their arguments into Values and pass them
 * through Invoke to the library's invoke entry. The library calls back through EventTrampoline,
 * which turns the paint event into the JPaint signal. Invoke refuses every call once the
 * instance's widget is gone, and the typed readers turn any error into 0, false or an empty
 * string.
 */
#include "jauge_host.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <filesystem>
#include <map>

#include "picture_box.h"
#include "profile.h"

namespace vq::jauge {

namespace fs = std::filesystem;

std::string DefaultRegistryFile() {
  // Without a QCoreApplication, the registry is looked for in the current directory.
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(".");
  return (fs::path(dir.toStdString()) / kRegistryFileName).string();
}

std::string FindRegisteredLibrary(const std::string& className, const std::string& registryFile,
                                  std::string* error) {
  vq::Profile profile;
  if (!profile.Load(registryFile)) {
    if (error) *error = "The control registry " + registryFile + " cannot be read";
    return {};
  }
  const std::string library = profile.GetString(className, "library", "");
  if (library.empty()) {
    if (error) *error = "The control " + className + " is not registered in " + registryFile;
    return {};
  }
  fs::path p(library);
  // A relative entry is joined to the registry file's folder and normalized as text only, without
  // touching the file system; the result is absolute only when the registry path is.
  if (p.is_relative()) p = fs::path(registryFile).parent_path() / p;
  return p.lexically_normal().string();
}

const ControlLibrary* LoadJaugeLibrary(const std::string& registryFile, std::string* error) {
  // Loaded libraries stay loaded for the life of the process: their widgets
  // and code may be in use until the very end.
  static std::map<std::string, ControlLibrary> loaded;
  const std::string registry = registryFile.empty() ? DefaultRegistryFile() : registryFile;
  const std::string path = FindRegisteredLibrary(kClassName, registry, error);
  if (path.empty()) return nullptr;
  // The cache is keyed by the normalized path, and std::map never moves its entries, so pointers
  // handed out stay valid. A failed load is not cached and is tried again on the next call.
  if (auto it = loaded.find(path); it != loaded.end()) return &it->second;
  // RTLD_NOW resolves every symbol at load time, so a library with unresolved references fails
  // here rather than at its first call; RTLD_LOCAL keeps its symbols from other libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) {
      const char* why = dlerror();
      *error = "The control library " + path + " cannot be loaded" + (why ? std::string(": ") + why : "");
    }
    return nullptr;
  }
  ControlLibrary lib;
  lib.path = path;
  lib.create = reinterpret_cast<JaugeCreateFn>(dlsym(handle, "JaugeCreate"));
  lib.destroy = reinterpret_cast<JaugeDestroyFn>(dlsym(handle, "JaugeDestroy"));
  lib.widget = reinterpret_cast<JaugeWidgetFn>(dlsym(handle, "JaugeWidget"));
  lib.invoke = reinterpret_cast<JaugeInvokeFn>(dlsym(handle, "JaugeInvoke"));
  lib.setEventSink = reinterpret_cast<JaugeSetEventSinkFn>(dlsym(handle, "JaugeSetEventSink"));
  // All five entry points must be present; the registration entry is not looked up.
  if (!lib.create || !lib.destroy || !lib.widget || !lib.invoke || !lib.setEventSink) {
    if (error) *error = "The library " + path + " is not the gauge control";
    return nullptr;
  }
  return &loaded.emplace(path, lib).first->second;
}

// ---- JaugeControl ----

std::unique_ptr<JaugeControl> JaugeControl::Create(QWidget* container, std::string* error,
                                                   const std::string& registryFile) {
  const ControlLibrary* lib = LoadJaugeLibrary(registryFile, error);
  if (!lib) return nullptr;
  void* instance = lib->create(container);
  if (!instance) {
    if (error) *error = "The gauge control could not be created";
    return nullptr;
  }
  auto* w = static_cast<QWidget*>(lib->widget(instance));
  std::unique_ptr<JaugeControl> control(new JaugeControl(lib, instance, w));
  // The sink context is the heap object's address, which stays the same when the unique_ptr is
  // moved to the caller.
  lib->setEventSink(instance, &JaugeControl::EventTrampoline, control.get());
  return control;
}

JaugeControl::JaugeControl(const ControlLibrary* lib, void* instance, QWidget* widget)
    : lib_(lib), instance_(instance), widget_(widget) {}

JaugeControl::~JaugeControl() {
  // The widget may already be gone with its form.
  if (widget_) {
    // The sink is removed first so that no event can reach this object while the instance is being
    // destroyed.
    lib_->setEventSink(instance_, nullptr, nullptr);
    lib_->destroy(instance_);
  }
}

void JaugeControl::EventTrampoline(void* context, int32_t eventId) {
  // Events other than paint are ignored.
  if (eventId == kJPaintEvent) emit static_cast<JaugeControl*>(context)->JPaint();
}

// args is taken by value, so the library works on this call's own vector. result is reset to Empty
// even when the call fails.
int32_t JaugeControl::Invoke(int32_t dispId, int32_t callKind, std::vector<Value> args, Value* result) {
  if (result) *result = Value{};
  if (!widget_) return kObjectNotSet;
  return lib_->invoke(instance_, dispId, callKind, args.data(), static_cast<int32_t>(args.size()), result);
}

int32_t JaugeControl::Get(int32_t dispId, const Value& index, Value* result) {
  return Invoke(dispId, PropertyGet, {index}, result);
}

int32_t JaugeControl::Put(int32_t dispId, const Value& index, const Value& value) {
  return Invoke(dispId, PropertyPut, {index, value});
}

int32_t JaugeControl::Add(int hdcParent, int type, double xdep, double ydep, double xarr, double yarr,
                          const QString* name, int* index) {
  std::vector<Value> args = {Value::MakeInt32(hdcParent), Value::MakeInt32(type), Value::MakeReal(xdep),
                             Value::MakeReal(ydep),       Value::MakeReal(xarr),  Value::MakeReal(yarr)};
  if (name) args.push_back(Value::MakeText(name->toStdString()));
  Value r;
  const int32_t e = Invoke(kAdd, Method, std::move(args), &r);
  // The name is appended only when given, so otherwise the control sees six arguments and picks
  // its default name. On error, index is 0.
  if (index) *index = e ? 0 : r.integer;
  return e;
}

int32_t JaugeControl::AfficheTout(int hdcParent) {
  return Invoke(kAfficheTout, Method, {Value::MakeInt32(hdcParent)});
}

int32_t JaugeControl::Affiche(int hdcParent, int index) {
  return Invoke(kAffiche, Method, {Value::MakeInt32(hdcParent), Value::MakeInt32(index)});
}

int32_t JaugeControl::MouseUp(int button, int shift, double x, double y) {
  return Invoke(kMouseUp, Method,
                {Value::MakeInt16(static_cast<int16_t>(button)), Value::MakeInt16(static_cast<int16_t>(shift)),
                 Value::MakeReal(x), Value::MakeReal(y)});
}

void JaugeControl::AttachPicture(vq::PictureBox* picture) {
  // This object is the connection's context, so Qt drops the connection when the control is
  // destroyed.
  connect(picture, &vq::PictureBox::mouseUp, this,
          [this](int button, int shift, double x, double y) { MouseUp(button, shift, x, y); });
}

int32_t JaugeControl::Calculate() { return Invoke(kCalculate, Method, {}); }
int32_t JaugeControl::DeleteAll() { return Invoke(kDeleteAll, Method, {}); }
int32_t JaugeControl::DeleteJauge(int index) { return Invoke(kDeleteJauge, Method, {Value::MakeInt32(index)}); }

int JaugeControl::NbJauge() {
  Value r;
  return Invoke(kNbJauge, PropertyGet, {}, &r) ? 0 : r.integer;
}

int32_t JaugeControl::SetIniFin(bool iniFin) { return Invoke(kIniFin, PropertyPut, {Value::MakeBool(iniFin)}); }

int32_t JaugeControl::SetDisplacements(int index, const double d[8]) {
  const int32_t ids[8] = {kP1D1, kP1D2, kP2D1, kP2D2, kP3D1, kP3D2, kP4D1, kP4D2};
  // The eight writes are separate calls; on the first error, the writes already made stay in
  // place.
  for (int k = 0; k < 8; ++k) {
    if (int32_t e = Put(ids[k], Value::MakeInt32(index), Value::MakeReal(d[k]))) return e;
  }
  return kNoError;
}

int JaugeControl::GetInt(int32_t dispId, int index) {
  Value r;
  return Get(dispId, Value::MakeInt32(index), &r) ? 0 : r.integer;
}

double JaugeControl::GetReal(int32_t dispId, int index) {
  Value r;
  return Get(dispId, Value::MakeInt32(index), &r) ? 0.0 : r.real;
}

QString JaugeControl::JName(int index) {
  Value r;
  return Get(kJName, Value::MakeInt32(index), &r) ? QString() : QString::fromStdString(r.text);
}

bool JaugeControl::Enabled(int index) {
  Value r;
  return Get(kEnabled, Value::MakeInt32(index), &r) ? false : r.integer != 0;
}

}  // namespace vq::jauge
