#include "jobs/natural_order.h"

#include <cstddef>

namespace vq::jobs {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares the digit runs starting at a[i] and b[j] by value, whatever their
// length (no conversion, so a run of a hundred digits is fine); moves i and j
// past them. Negative, zero or positive as for strcmp.
int CompareNumbers(const std::string& a, std::size_t& i, const std::string& b, std::size_t& j) {
  while (i < a.size() && a[i] == '0' && i + 1 < a.size() && IsDigit(a[i + 1])) ++i;
  while (j < b.size() && b[j] == '0' && j + 1 < b.size() && IsDigit(b[j + 1])) ++j;
  std::size_t ai = i, bj = j;
  while (ai < a.size() && IsDigit(a[ai])) ++ai;
  while (bj < b.size() && IsDigit(b[bj])) ++bj;
  const std::size_t lengthA = ai - i, lengthB = bj - j;
  int result = 0;
  if (lengthA != lengthB) {
    result = lengthA < lengthB ? -1 : 1;
  } else {
    for (std::size_t k = 0; k < lengthA && result == 0; ++k) {
      if (a[i + k] != b[j + k]) result = a[i + k] < b[j + k] ? -1 : 1;
    }
  }
  i = ai;
  j = bj;
  return result;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const int c = CompareNumbers(a, i, b, j);
      if (c != 0) return c < 0;
      continue;
    }
    const unsigned char x = static_cast<unsigned char>(FoldCase(a[i]));
    const unsigned char y = static_cast<unsigned char>(FoldCase(b[j]));
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size();  // the shorter one first
  return a < b;
}

}  // namespace vq::jobs
