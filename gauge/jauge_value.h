// The tagged value that hosts and the gauge control exchange through the
// control's dispatch entry point: arguments and results of every member.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vq::jauge {

enum class ValueKind : int32_t {
  Empty = 0,    // no value (a read beyond the gauge count)
  Missing = 1,  // an optional argument that was not given
  Bool = 2,     // truth value, stored as -1 (true) or 0 (false)
  Int16 = 3,
  Int32 = 4,
  Real = 5,     // 64-bit real
  Text = 6,     // UTF-8
};

struct Value {
  ValueKind kind = ValueKind::Empty;
  int32_t integer = 0;  // Bool, Int16, Int32
  double real = 0.0;    // Real
  std::string text;     // Text

  static Value MakeEmpty() { return {}; }
  static Value MakeMissing() { return Value{ValueKind::Missing, 0, 0.0, {}}; }
  static Value MakeBool(bool b) { return Value{ValueKind::Bool, b ? -1 : 0, 0.0, {}}; }
  static Value MakeInt16(int16_t v) { return Value{ValueKind::Int16, v, 0.0, {}}; }
  static Value MakeInt32(int32_t v) { return Value{ValueKind::Int32, v, 0.0, {}}; }
  static Value MakeReal(double v) { return Value{ValueKind::Real, 0, v, {}}; }
  static Value MakeText(std::string s) { return Value{ValueKind::Text, 0, 0.0, std::move(s)}; }

  bool IsEmpty() const { return kind == ValueKind::Empty; }
  bool operator==(const Value&) const = default;
};

}  // namespace vq::jauge
