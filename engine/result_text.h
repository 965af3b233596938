// Reading a result file as text within memory in proportion to what is
// kept: the lines of its head (before its "[RESULTS]" line), up to
// kMaxResultHeadLines of them, and the lines after it, where blank lines are
// not kept one by one. Every reader of result files reads them through here:
// the engine's previous result, the records read back, the analysis window
// and the distortion fit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "job_settings.h"

namespace dz {

// A result's head is its data file (at most kMaxDataLines lines) and the
// few lines the engine adds: [MODULE] and its banner, or the keys of an
// incremental job.
inline constexpr std::size_t kMaxResultHeadLines = static_cast<std::size_t>(kMaxDataLines) + 8;

struct ResultText {
  std::vector<std::string> head;     // the lines before the [RESULTS] line
  bool hasResults = false;           // a [RESULTS] line was found
  // The lines after it. A blank line (nothing but spaces) begins no record
  // and ends none, so a run of them is kept as one empty line, and the run
  // that ends the file not at all.
  std::vector<std::string> records;
};

enum class ResultTextRead {
  Ok,
  Unreadable,  // not there, not a regular file, or the read failed
  Refused,     // a head longer than kMaxResultHeadLines, or more than the memory left holds
};

// Reads the result file at `path` into `out`; with `headOnly` the reading
// stops at the [RESULTS] line. Never throws: a refusal leaves `out` empty and
// `why` (when given) says it in words that follow the file's name ("holds
// more than ... lines before its [RESULTS] line").
ResultTextRead ReadResultText(const std::string& path, ResultText& out, std::string* why = nullptr,
                              bool headOnly = false);

}  // namespace dz
