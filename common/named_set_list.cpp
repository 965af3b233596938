#include "named_set_list.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "data_file_text.h"
#include "profile.h"
#include "text_routines.h"
#include "user_names.h"

namespace vq {

NamedSetList::NamedSetList(std::string iniPath, std::string section)
    : iniPath_(std::move(iniPath)), section_(std::move(section)), countKey_("NUMBEROF" + section_) {}

namespace {

// A value that can stand as a set's name: not blank, and without a control
// character (a CR left from a line end, a tab), which no file name takes.
bool UsableName(const std::string& name) {
  if (Trim(name).empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
  });
}

}  // namespace

bool NamedSetList::Load(std::string* message) {
  names_.clear();
  Profile profile;
  std::string why;
  if (!profile.Load(iniPath_, &why)) {
    std::error_code ec;
    if (!std::filesystem::exists(iniPath_, ec)) return true;  // no file yet: no names
    if (message) *message = "The list of names cannot be read from " + iniPath_ + ": " + why;
    return false;
  }
  // Sections found as the profile layer finds them (letter case and blanks
  // inside the brackets aside); a section without a count has no names.
  const long count = profile.GetInt(section_, countKey_, -1);
  const long last = std::min<long>(count, kMaxSlots);
  for (long k = 1; k <= last; ++k) {
    std::optional<std::string> name = FindTextValue(profile, section_, "NAME" + std::to_string(k));
    if (name && UsableName(*name)) names_.push_back(std::move(*name));
  }
  return true;
}

bool NamedSetList::Lists(const std::string& typed) const {
  return std::find(names_.begin(), names_.end(), typed) != names_.end();
}

std::string NamedSetList::NameFor(const std::string& typed) const {
  if (Lists(typed)) return typed;
  std::string name = Trim(typed);
  if (name.empty()) name = kDefaultName;
  return name;
}

NamedSetList::Stored NamedSetList::Store(const std::string& typed) {
  Stored out;
  if (Lists(typed)) {
    out.ok = true;
    out.name = typed;
    return out;
  }
  std::string name = NameFor(typed);
  const NameCheck check = CheckUserName(name);
  if (!check.accepted) {
    out.message = check.message;
    return out;
  }
  std::vector<std::string> names = names_;
  names.insert(names.begin(), name);
  if (names.size() > static_cast<std::size_t>(kMaxKept)) names.resize(kMaxKept);
  if (!Write(names, &out.message)) return out;
  names_ = std::move(names);
  out.ok = true;
  out.added = true;
  out.name = std::move(name);
  return out;
}

NamedSetList::Stored NamedSetList::StoreWithFile(
    const std::string& typed, const std::string& reserved, const std::string& reservedWhy,
    const std::function<bool(const std::string& name, std::string* message)>& writeFile) {
  Stored out;
  const std::string name = NameFor(typed);
  if (name == reserved) {
    out.message = reservedWhy;
    return out;
  }
  if (!writeFile(name, &out.message)) return out;
  out.name = name;
  if (Lists(typed)) {
    out.ok = true;
    return out;
  }
  const Stored stored = Store(typed);
  out.ok = stored.ok;
  out.added = stored.added;
  if (!stored.ok) out.message = stored.message;
  return out;
}

bool NamedSetList::Remove(int index, std::string* message) {
  if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return false;
  std::vector<std::string> names = names_;
  names.erase(names.begin() + index);
  if (!Write(names, message)) return false;
  names_ = std::move(names);
  return true;
}

bool NamedSetList::Write(const std::vector<std::string>& names, std::string* message) const {
  Profile profile;
  std::string why;
  // A missing file is created; one that is there but cannot be read (too
  // large, not readable) is never replaced by a file of the list alone.
  if (!profile.Load(iniPath_, &why)) {
    std::error_code ec;
    if (std::filesystem::exists(iniPath_, ec) || ec) {
      if (message) *message = "The list of names could not be written to " + iniPath_ + ": it cannot be read (" + why + ").";
      return false;
    }
  }
  // Names are checked when typed and when read; one that still cannot be a
  // line of the file (Profile::Set) leaves the file as it was.
  bool set = profile.Set(section_, countKey_, std::to_string(names.size()), &why);
  for (std::size_t k = 0; set && k < names.size(); ++k)
    set = profile.Set(section_, "NAME" + std::to_string(k + 1), names[k], &why);
  if (!set) {
    if (message) *message = "The list of names could not be written to " + iniPath_ + ": " + why + ".";
    return false;
  }
  std::string error;
  if (profile.Save(iniPath_, &error)) return true;
  if (message) *message = "The list of names could not be written to " + iniPath_ + ": " + error;
  return false;
}

}  // namespace vq
