// The list of named sets kept in the configuration file: the area-of-interest
// sets of the editor (section [AOI], count key "NUMBEROFAOI") and the
// selections of the analysis window (section [AOS], "NUMBEROFAOS"). Both
// follow one pattern: newest name first, at most 30 names written, a typed
// name that is new goes first, a blank one becomes "Default", removing a name
// leaves its set file on disk. The windows keep their combo box in step with
// Names(); the set files themselves are written by the windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vq {

class NamedSetList {
 public:
  static constexpr int kMaxKept = 30;   // names written by Store
  static constexpr int kMaxSlots = 50;  // names held when read from a hand-edited file
  static constexpr const char* kDefaultName = "Default";

  // `section` "AOI" or "AOS"; the count key is "NUMBEROF" & section.
  NamedSetList(std::string iniPath, std::string section);

  // Reads the names from the configuration file. No section (found as the
  // profile layer finds sections), a count below 1 or a missing file gives an
  // empty list; missing "NAME" & k keys, blank names and names holding a
  // control character are skipped; at most the keys 1..kMaxSlots are read.
  // False, with `message`, when the file is there but cannot be read: the
  // list is then empty, and Store and Remove refuse to write, so that the
  // configuration file is never replaced by the list alone.
  bool Load(std::string* message = nullptr);

  const std::vector<std::string>& Names() const { return names_; }

  struct Stored {
    bool ok = false;      // false: nothing stored, `message` says why
    std::string name;     // the set name to write the set file under
    bool added = false;   // a new first name (the list and the file changed)
    std::string message;
  };
  // The Enter key or the save button with `typed`, the box's text. Equal to
  // a listed name (exactly, as typed; the last equal one counts): that name,
  // nothing else changes. Otherwise a new first name: `typed` without its
  // leading and trailing blanks, or "Default" when nothing is left; the list
  // keeps at most kMaxKept names (the oldest drops out) and the count and
  // name keys are written to the configuration file at once, whole or not
  // at all. A new name that cannot be part of a file name (CheckUserName) or
  // a configuration file that cannot be written changes nothing and is
  // reported in `message`.
  Stored Store(const std::string& typed);

  // Store for a list whose names each have a set file: the name Store gives
  // `typed` gets its set file first, through writeFile(name, message), so
  // that no listed name is without its file, and only then, when new, goes
  // into the list. A file that cannot be written stores nothing (`message`
  // from writeFile). The name `reserved` is refused with `reservedWhy`, and
  // nothing is written.
  Stored StoreWithFile(const std::string& typed, const std::string& reserved, const std::string& reservedWhy,
                       const std::function<bool(const std::string& name, std::string* message)>& writeFile);

  // The name Store gives `typed`, without changing anything: the listed name
  // equal to it, or the new first name it would add. Lets a window write the
  // set file before the list names it.
  std::string NameFor(const std::string& typed) const;
  bool Lists(const std::string& typed) const;

  // Removes the name at `index` (0-based, as the combo box counts) and
  // rewrites the count and name keys. False (nothing changed, `message` set
  // when the file could not be written) for an index outside the list.
  bool Remove(int index, std::string* message = nullptr);

 private:
  bool Write(const std::vector<std::string>& names, std::string* message) const;

  std::string iniPath_;
  std::string section_;
  std::string countKey_;
  std::vector<std::string> names_;
};

}  // namespace vq
