// The order in which a person reads numbered file names: runs of digits
// compare by their value, so "inc-2" comes before "inc-10", and letters
// compare without regard to case. Plain C++, no Qt.
#pragma once

#include <string>

namespace vq::jobs {

// True when `a` comes before `b`. Names equal in that order (as "a01" and
// "a1", or "A" and "a") are told apart by their bytes, so that the order is
// total and a sort gives the same result whatever the order chosen.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace vq::jobs
