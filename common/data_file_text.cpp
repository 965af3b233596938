/*
 * Reads text values of sectioned files, dropping any that read as "not found", and words the
 * messages for a value too long to name a file. The routines share nothing but kMaxPathBytes and
 * the marker text.
 */
#include "data_file_text.h"

#include "profile.h"
#include "text_routines.h"

namespace vq {

namespace {

// A value read as "not found" is a missing key.
std::optional<std::string> MissingWhenNotFound(std::optional<std::string> value) {
  // Only a value equal to the marker as a whole is dropped; "not found.bmp" stays.
  if (value && *value == kNotFoundText) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> FindDataFileText(const Profile& file, std::string_view section, std::string_view key) {
  return MissingWhenNotFound(file.FindCut(section, key, kMaxPathBytes + 1));
}

std::optional<std::string> FindTextValue(const Profile& file, std::string_view section, std::string_view key) {
  return MissingWhenNotFound(file.Find(section, key));
}

std::string LongerThanAnyPath() {
  return "longer than any path the system can open (" + std::to_string(kMaxPathBytes) + " bytes)";
}

std::string TooLongDataFileText(std::string_view section, std::string_view key,
                                const std::optional<std::string>& value) {
  // FindDataFileText cuts at kMaxPathBytes + 1 bytes, so a larger size means the value reached
  // that cut.
  if (!value || value->size() <= kMaxPathBytes) return {};
  // What each value is, in the words of the file that holds it.
  static constexpr struct {
    std::string_view key, what;
  } kNamed[] = {
      {"PicRef", "the name of its reference picture"},
      {"PicDef", "the name of its deformed picture"},
      {"PicRefini", "the name of the first picture of its set"},
      {"ResultFrom", "the name of its previous result"},
  };
  const std::string where = " (" + std::string(key) + " in [" + std::string(section) + "]) is ";
  // Keys of file names, matched with EqualsNoCase, get the path wording; any other key falls
  // through to the data-file limit below.
  for (const auto& named : kNamed)
    if (EqualsNoCase(named.key, key)) return std::string(named.what) + where + LongerThanAnyPath();
  const std::string limit = std::to_string(kMaxPathBytes) + " bytes";
  const std::string what = EqualsNoCase(key, "Version") ? "its version" : "the value";
  return what + where + "longer than the " + limit + " a text of a data file may hold";
}

std::string RefusedDataFileText(std::string_view kind, const std::string& path, const std::string& why) {
  // `why` comes without its own closing point, which this message adds.
  return "The " + std::string(kind) + " " + path + " cannot be opened: " + why + ".";
}

}  // namespace vq
