// The reading of result records, as every reader of result files does it
// (the result's text, then a record of four lines wherever one parses): any
// result file is read or refused with a reason; every record read is written
// again and reads back the same, and no written record holds a text the
// reader cannot read.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "fuzz_input.h"
#include "job_data.h"
#include "number_format.h"
#include "result_text.h"

namespace {

void CheckRoundTrip(const dz::PatternRecord& r) {
  const std::vector<std::string> lines = dz::PatternRecordLines(r);
  dz::PatternRecord back;
  vqfuzz::Check(dz::ParsePatternRecord(lines, 0, back));
  vqfuzz::Check(back.flag == r.flag && back.x == r.x && back.y == r.y);
  vqfuzz::Check(back.startPoint == r.startPoint && back.size == r.size && back.badCount == r.badCount);
  // Twelve decimals: the value comes back to within half a unit of the last.
  for (auto [a, b] :
       {std::pair{r.d1, back.d1}, {r.d2, back.d2}, {r.field.au, back.field.au}, {r.field.dv, back.field.dv}})
    vqfuzz::Check(std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(a)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vqfuzz::WriteInput(data, size, "a.res");
  dz::ResultText text;
  std::string why;
  if (dz::ReadResultText(path, text, &why) == dz::ResultTextRead::Refused) vqfuzz::Check(!why.empty());
  for (std::size_t i = 0; i < text.records.size(); ++i) {
    dz::PatternRecord r;
    if (!dz::ParsePatternRecord(text.records, i, r)) continue;
    vqfuzz::Check(r.flag == -1 || r.flag == 0);
    CheckRoundTrip(r);
  }
  // The bytes as the values of a record: what is written reads back.
  if (size >= 3 * sizeof(double)) {
    dz::PatternRecord r;
    double v[3];
    std::memcpy(v, data, sizeof v);
    r.flag = -1;
    r.d1 = v[0];
    r.field.au = v[1];
    r.field.dv = v[2];
    const std::vector<std::string> lines = dz::PatternRecordLines(r);
    dz::PatternRecord back;
    vqfuzz::Check(dz::ParsePatternRecord(lines, 0, back));
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) vqfuzz::Check(back.flag == 0);
  }
  return 0;
}
