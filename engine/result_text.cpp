#include "result_text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>
#include <system_error>
#include <string_view>

#include "job_data.h"
#include "text_file.h"

namespace dz {

namespace {

// The records' buffer counts its lines' ends in 32 bits.
constexpr std::size_t kMaxRecordBytes = UINT32_MAX;

bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

bool ParsePatternRecord(const RecordLines& lines, std::size_t first, PatternRecord& r) {
  if (first + 4 > lines.size()) return false;
  return ParsePatternRecord(lines[first], lines[first + 1], lines[first + 2], lines[first + 3], r);
}

ResultTextRead ReadResultText(const std::string& path, ResultText& out, std::string* why, bool headOnly) {
  out = ResultText{};
  bool refused = false;
  try {
    // The records never hold more than the file holds after the head: their
    // buffer is taken once, at the [RESULTS] line, as large as what is left
    // of the file (a head of megabytes takes no room of its own there).
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    std::uintmax_t headBytes = 0;  // at least: each line before the records and its line end
    std::size_t blanks = 0;  // blank lines read after the last line kept
    const bool read = vq::ForEachTextLine(path, [&](std::string_view line) {
      if (!out.hasResults) {
        headBytes += line.size() + 1;
        if (IsResultsLine(line)) {
          out.hasResults = true;
          if (!headOnly && !ec && fileSize > headBytes)
            out.records.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(fileSize - headBytes, kMaxRecordBytes)));
          return !headOnly;
        }
        if (out.head.size() >= kMaxResultHeadLines) {
          refused = true;
          if (why) *why = "holds more than " + std::to_string(kMaxResultHeadLines) + " lines before its [RESULTS] line";
          return false;
        }
        out.head.emplace_back(line);
        return true;
      }
      if (IsBlank(line)) {
        ++blanks;
        return true;
      }
      if (out.records.bytes() + line.size() >= kMaxRecordBytes) {
        refused = true;
        if (why) *why = "holds 4 GiB or more after its [RESULTS] line";
        return false;
      }
      if (blanks > 0) out.records.push_back({});
      blanks = 0;
      out.records.push_back(line);
      return true;
    });
    if (refused) {
      out = ResultText{};
      return ResultTextRead::Refused;
    }
    if (!read) {
      out = ResultText{};
      if (why) *why = "cannot be read";
      return ResultTextRead::Unreadable;
    }
    return ResultTextRead::Ok;
  } catch (const std::bad_alloc&) {
    out = ResultText{};
    if (why) *why = "is too large for the memory left";
    return ResultTextRead::Refused;
  }
}

}  // namespace dz
