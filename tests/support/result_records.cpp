/*
 * Reads a result file's records for tests through ReadResultText, splitting the lines after
 * [RESULTS] into four-line PatternRecords. Section headers and trailing blank lines are skipped,
 * and the read stops at the first malformed record with a file line number. LargestError measures
 * a record's displacement at its centre and its four pattern corners against a known field.
 */
#include "result_records.h"

#include <algorithm>
#include <cmath>

#include "result_text.h"
#include "text_routines.h"

namespace vqtest {

// records is emptied first; a failure part-way leaves the records parsed before it.
bool ReadResultRecords(const std::string& path, std::vector<dz::PatternRecord>& records, std::string* why) {
  records.clear();
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  dz::ResultText text;
  std::string reason;
  if (dz::ReadResultText(path, text, &reason) != dz::ResultTextRead::Ok) return fail("the file " + reason);
  if (!text.hasResults) return fail("the file has no [RESULTS] line");
  // Line numbers count from the file's first line.
  const std::size_t firstRecordLine = text.head.size() + 1;
  const dz::RecordLines& lines = text.records;
  // Blank lines at the end of the file are no records.
  std::size_t end = lines.size();
  while (end > 0 && vq::Trim(lines[end - 1]).empty()) --end;
  std::size_t i = 0;
  while (i < end) {
    const std::size_t b = lines[i].find_first_not_of(' ');
    if (b != std::string::npos && lines[i][b] == '[') {  // a section after the records
      ++i;
      continue;
    }
    dz::PatternRecord r;
    if (i + 4 > end || !dz::ParsePatternRecord(lines, i, r))
      return fail("line " + std::to_string(firstRecordLine + i + 1) +
                  " does not begin a record of four lines with its fields");
    records.push_back(r);
    i += 4;
  }
  return true;
}

double LargestError(const dz::PatternRecord& r, const DisplacementField& truth) {
  double u = 0, v = 0;
  truth(r.x, r.y, u, v);
  double largest = std::hypot(r.d1 - u, r.d2 - v);
  const dz::BilinearField& f = r.field;
  const int h = r.size / 2;
  // The field's values at the pattern's corners, in the same order as cornerX and cornerY: (x-h,
  // y-h), (x+h, y-h), (x+h, y+h), (x-h, y+h).
  const double cornerU[4] = {f.du, f.du + f.au, f.du + f.au + f.bu + f.cu, f.du + f.bu};
  const double cornerV[4] = {f.dv, f.dv + f.av, f.dv + f.av + f.bv + f.cv, f.dv + f.bv};
  const int cornerX[4] = {r.x - h, r.x + h, r.x + h, r.x - h};
  const int cornerY[4] = {r.y - h, r.y - h, r.y + h, r.y + h};
  for (int k = 0; k < 4; ++k) {
    truth(cornerX[k], cornerY[k], u, v);
    largest = std::max(largest, std::hypot(cornerU[k] - u, cornerV[k] - v));
  }
  return largest;
}

}  // namespace vqtest
