// The pattern records of a result file read back for tests, strictly: every
// group of lines after "[RESULTS]" must be a record, so that a test that
// checks an engine's output also catches a record written wrong. Read with
// the system's own reading of result files (result_text.h).
#pragma once

#include <string>
#include <vector>

#include "job_data.h"
#include "speckle.h"

namespace vqtest {

// The records of the result file at `path`, in file order. Section lines
// after the records and blank lines at the end are skipped. False, with
// `why`, when the file cannot be read or is refused (ReadResultText), has no
// "[RESULTS]" line, or holds after it a group of lines that is not a record.
bool ReadResultRecords(const std::string& path, std::vector<dz::PatternRecord>& records, std::string* why = nullptr);

// Largest distance of a record's centre and of its four corners (from the
// record's bilinear field, over the square of the record's size) from the
// known field `truth`.
double LargestError(const dz::PatternRecord& r, const DisplacementField& truth);

}  // namespace vqtest
