// The gauge control's binary interface: the fixed dispatch identifiers of its
// members, the kinds of call, the error numbers and the entry points that
// libjauge.so exports with C linkage. Hosts load the library through the
// control registry (see host/jauge_host.h) and call members by identifier.
#pragma once

#include <cstdint>

#include "jauge_value.h"

namespace vq::jauge {

// Class name under which the control is registered.
inline constexpr const char* kClassName = "Jauges.JaugeCtrl";
inline constexpr const char* kInterfaceName = "_JaugeCtrl";
inline constexpr const char* kEventInterfaceName = "__JaugeCtrl";
// Registry file, next to the programs and libraries.
inline constexpr const char* kRegistryFileName = "controls.ini";

// Kinds of call; a property read may also be asked as Method | PropertyGet.
enum CallKind : int32_t { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// Dispatch identifiers of _JaugeCtrl.
enum DispId : int32_t {
  kMouseUp = 0x6003001b,
  kAdd = 0x6003001d,
  kAfficheTout = 0x60030020,
  kAffiche = 0x60030021,
  kNbJauge = 0x6803001a,
  kXarr = 0x68030019,
  kYarr = 0x68030018,
  kXdep = 0x68030017,
  kYdep = 0x68030016,
  kTypeJauge = 0x68030015,
  kJName = 0x68030014,
  kEnabled = 0x68030013,
  kVisible = 0x68030012,
  kP1D1 = 0x68030011,
  kP2D1 = 0x68030010,
  kP3D1 = 0x6803000f,
  kP4D1 = 0x6803000e,
  kP1D2 = 0x6803000d,
  kP2D2 = 0x6803000c,
  kP3D2 = 0x6803000b,
  kP4D2 = 0x6803000a,
  kEpsi11 = 0x68030009,
  kEpsi12 = 0x68030008,
  kEpsi22 = 0x68030007,
  kE1 = 0x68030006,
  kE2 = 0x68030005,
  kRot = 0x68030004,
  kLamda = 0x68030003,
  kLini = 0x68030002,
  kIniFin = 0x68030001,
  kTagBox = 0x68030000,
  kCalculate = 0x60030027,
  kDeleteAll = 0x60030028,
  kDeleteJauge = 0x60030029,
};

// Dispatch identifier of the one event of __JaugeCtrl.
inline constexpr int32_t kJPaintEvent = 1;

// Errors returned by a call (0: none).
enum ErrorCode : int32_t {
  kNoError = 0,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kObjectNotSet = 91,
  kMemberNotFound = 438,     // unknown identifier or kind of call
  kArgumentNotOptional = 449,  // too few arguments
};

}  // namespace vq::jauge

// Entry points of libjauge.so. `instance` is the value JaugeCreate returned.
extern "C" {
// Creates an instance on `container` (a QWidget*, the form that holds the
// host pictures; may be null). Creating an instance empties the gauge table.
typedef void* (*JaugeCreateFn)(void* container);
// Destroys an instance (its widget).
typedef void (*JaugeDestroyFn)(void* instance);
// The instance's own widget (a QWidget*), to place or hide on the form.
typedef void* (*JaugeWidgetFn)(void* instance);
// Calls a member; returns 0 or the error number. `args` holds `argCount`
// values in declared order (by-reference arguments are never changed);
// `result` (may be null) receives the result, Empty when there is none.
typedef int32_t (*JaugeInvokeFn)(void* instance, int32_t dispId, int32_t callKind, vq::jauge::Value* args,
                                 int32_t argCount, vq::jauge::Value* result);
// Events: `sink(context, eventId)` is called synchronously; null removes it.
typedef void (*JaugeEventSinkFn)(void* context, int32_t eventId);
typedef void (*JaugeSetEventSinkFn)(void* instance, JaugeEventSinkFn sink, void* context);
// Self-registration: writes (or empties) this library's entry in a registry
// file. Return 0 on success.
typedef int32_t (*JaugeRegisterServerFn)(const char* registryFile);
}
