/*
 * Tells whether letter case alone decides which file a lower-cased name reaches. It runs the
 * reader's case-insensitive lookup on the name as written and on its lower-cased file name, then
 * compares the files found by identity.
 */
#include "lower_cased_name.h"

#include <filesystem>
#include <system_error>

#include "text_file.h"
#include "text_routines.h"

namespace vq {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // The error_code overload keeps the comparison from throwing; an error counts as not the same
  // file.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

LetterCaseClash LetterCaseClashOf(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path written(path);
  const std::string name = written.filename().string();
  if (name.empty()) return {};
  // What the reader opens for the name as written, then for it lower-cased.
  const CaseInsensitiveLookup asWritten = LookUpCaseInsensitive(path);
  if (asWritten.Ambiguous()) return {asWritten.spelling, asWritten.otherSpelling, true};
  std::error_code ec;
  // With no ambiguity and no file for the name as written, there is nothing to clash with.
  if (!fs::exists(asWritten.path, ec) || ec) return {};
  const std::string lower =
      written.has_parent_path() ? (written.parent_path() / ToLower(name)).string() : ToLower(name);
  const CaseInsensitiveLookup lowerCased = LookUpCaseInsensitive(lower);
  if (lowerCased.Ambiguous()) {
    // The named file is one of the files matched: the other one is another.
    const std::string& other =
        SameFile(lowerCased.spelling, asWritten.path) ? lowerCased.otherSpelling : lowerCased.spelling;
    return {asWritten.path, other, false};
  }
  if (fs::exists(lowerCased.path, ec) && !ec && !SameFile(lowerCased.path, asWritten.path))
    return {asWritten.path, lowerCased.path, false};
  return {};
}

std::string NamesNoFileButMatchesText(const std::string& spelling, const std::string& otherSpelling) {
  namespace fs = std::filesystem;
  return "names no file, and two different files of its folder, " + fs::path(spelling).filename().string() + " and " +
         fs::path(otherSpelling).filename().string() + ", match it without regard to letter case";
}

}  // namespace vq
