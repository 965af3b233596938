#include "result_text.h"

#include <new>
#include <string_view>

#include "job_data.h"
#include "text_file.h"

namespace dz {

namespace {

bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

ResultTextRead ReadResultText(const std::string& path, ResultText& out, std::string* why, bool headOnly) {
  out = ResultText{};
  bool refused = false;
  try {
    std::size_t blanks = 0;  // blank lines read after the last line kept
    const bool read = vq::ForEachTextLine(path, [&](std::string_view line) {
      if (!out.hasResults) {
        if (IsResultsLine(line)) {
          out.hasResults = true;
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
      if (blanks > 0) out.records.emplace_back();
      blanks = 0;
      out.records.emplace_back(line);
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
