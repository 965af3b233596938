// Reading a result file as text within memory in proportion to what is
// kept: the lines of its head (before its "[RESULTS]" line), up to
// kMaxResultHeadLines of them, and the lines after it, where blank lines are
// not kept one by one. Every reader of result files reads them through here:
// the engine's previous result, the records read back, the analysis window
// and the distortion fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "job_settings.h"

namespace dz {

// A result's head is its data file (at most kMaxDataLines lines) and the
// few lines the engine adds: [MODULE] and its banner, or the keys of an
// incremental job.
inline constexpr std::size_t kMaxResultHeadLines = static_cast<std::size_t>(kMaxDataLines) + 8;

struct PatternRecord;

// Lines kept in one buffer, for the many short lines of a result's records:
// each costs its bytes and 4 more, never a string of its own. The lines
// together hold less than 4 GiB (ReadResultText refuses a file beyond). An
// empty one holds no memory at all.
class RecordLines {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::string_view operator[](std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : End(k - 1);
    return std::string_view(text_).substr(begin, End(k) - begin);
  }
  std::string_view back() const { return (*this)[count_ - 1]; }
  void push_back(std::string_view line) {
    if (count_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<uint32_t[]>(kBlock));
    text_.append(line);
    blocks_[count_ / kBlock][count_ % kBlock] = static_cast<uint32_t>(text_.size());
    ++count_;
  }
  void pop_back() {
    --count_;
    text_.resize(count_ == 0 ? 0 : End(count_ - 1));
  }
  // Room for `bytes` of line text at once, so that the buffer does not grow by copies.
  void reserve(std::size_t bytes) { text_.reserve(bytes); }
  std::size_t bytes() const { return text_.size(); }

 private:
  // The ends of the lines, in blocks that are never copied as they grow.
  static constexpr std::size_t kBlock = std::size_t{1} << 14;
  uint32_t End(std::size_t k) const { return blocks_[k / kBlock][k % kBlock]; }

  std::string text_;
  std::vector<std::unique_ptr<uint32_t[]>> blocks_;
  std::size_t count_ = 0;
};

// The record of four lines from `first` on (ParsePatternRecord of job_data.h).
bool ParsePatternRecord(const RecordLines& lines, std::size_t first, PatternRecord& r);

struct ResultText {
  std::vector<std::string> head;     // the lines before the [RESULTS] line
  bool hasResults = false;           // a [RESULTS] line was found
  // The lines after it. A blank line (nothing but spaces) begins no record
  // and ends none, so a run of them is kept as one empty line, and the run
  // that ends the file not at all.
  RecordLines records;
};

enum class ResultTextRead {
  Ok,
  Unreadable,  // not there, not a regular file, or the read failed
  Refused,     // a head longer than kMaxResultHeadLines, records of 4 GiB, or more than the memory left holds
};

// Reads the result file at `path` into `out`; with `headOnly` the reading
// stops at the [RESULTS] line. Never throws: a refusal leaves `out` empty and
// `why` (when given) says it in words that follow the file's name ("holds
// more than ... lines before its [RESULTS] line").
ResultTextRead ReadResultText(const std::string& path, ResultText& out, std::string* why = nullptr,
                              bool headOnly = false);

}  // namespace dz
