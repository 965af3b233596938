// The exported entry points of libjauge.so (C linkage), through which hosts
// create instances, call members by identifier and receive events.
#include <dlfcn.h>

#include <QWidget>
#include <filesystem>
#include <system_error>

#include "jauge_abi.h"
#include "jauge_ctrl.h"
#include "profile.h"

using vq::jauge::JaugeCtrl;
using vq::jauge::Value;

#define JAUGE_EXPORT extern "C" __attribute__((visibility("default")))

JAUGE_EXPORT void* JaugeCreate(void* container) {
  return new JaugeCtrl(static_cast<QWidget*>(container));
}

JAUGE_EXPORT void JaugeDestroy(void* instance) { delete static_cast<JaugeCtrl*>(instance); }

JAUGE_EXPORT void* JaugeWidget(void* instance) {
  return static_cast<QWidget*>(static_cast<JaugeCtrl*>(instance));
}

JAUGE_EXPORT int32_t JaugeInvoke(void* instance, int32_t dispId, int32_t callKind, Value* args, int32_t argCount,
                                 Value* result) {
  if (!instance) return vq::jauge::kObjectNotSet;
  return static_cast<JaugeCtrl*>(instance)->Invoke(dispId, callKind, args, argCount, result);
}

JAUGE_EXPORT void JaugeSetEventSink(void* instance, JaugeEventSinkFn sink, void* context) {
  if (instance) static_cast<JaugeCtrl*>(instance)->SetEventSink(sink, context);
}

namespace {

// Path of this library file.
std::string OwnPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&JaugeInvoke), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : p.string();
}

int32_t WriteEntry(const char* registryFile, const std::string& library) {
  if (!registryFile || !*registryFile) return 1;
  const char* section = vq::jauge::kClassName;
  vq::Profile profile;
  // A registry that is there but cannot be read (or is too large to) is
  // never replaced by one of these three keys.
  std::error_code ec;
  if (!profile.Load(registryFile) && std::filesystem::exists(registryFile, ec)) return 1;
  // A library path that cannot be a line of the registry (it holds a line
  // end) registers nothing.
  if (!profile.Set(section, "library", library) || !profile.Set(section, "interface", vq::jauge::kInterfaceName) ||
      !profile.Set(section, "events", vq::jauge::kEventInterfaceName))
    return 1;
  return profile.Save(registryFile) ? 0 : 1;
}

}  // namespace

JAUGE_EXPORT int32_t JaugeRegisterServer(const char* registryFile) {
  const std::string self = OwnPath();
  if (self.empty()) return 1;
  return WriteEntry(registryFile, self);
}

JAUGE_EXPORT int32_t JaugeUnregisterServer(const char* registryFile) { return WriteEntry(registryFile, ""); }
