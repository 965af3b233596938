// The system writes some names lower-cased (the pictures of a data file) and
// reads others lower-cased (the entries of the job list), and a reader then
// opens the name through its case-insensitive lookup (LookUpCaseInsensitive,
// text_file.h): the exact file when there is one, else the one file of the
// folder that matches without regard to letter case, else none. On a file
// system that tells letter case apart, a name chosen with capitals can so
// lead to another file of its folder, and a name of no file can match
// several. This one check, which asks the reader's own lookup, finds both
// cases, for the windows where such a name is chosen or written and for the
// engine that reads it.
#pragma once

#include <string>

namespace vq {

// Two different files of one folder between which letter case alone decides
// what a name, lower-cased, leads a reader to. Paths are the name's path
// with its file name replaced; empty `other`: no such files.
struct LetterCaseClash {
  // The file the name names (the reader's answer for the name as written);
  // where it names none (namesNoFile), one of the files that match it.
  std::string named;
  // The other file: the one the lower-case name leads a reader to, or one of
  // several it matches, where the reader then opens none of them.
  std::string other;
  // The name as written names no file, and `named` and `other` are two
  // different files that match it without regard to letter case.
  bool namesNoFile = false;
  explicit operator bool() const { return !other.empty(); }
};

// The clash of `path`'s file name, read lower-cased, if any: where the name
// as written matches several different files and none exactly, or where it
// names a file and its lower-case name leads to another file of its folder
// or matches several. A name already in lower case may still match several
// files; another entry that is the same file (a hard link, a link, a file
// system that ignores letter case) is no other file. Only the file name is
// lower-cased, never the folder. Never throws for what it finds on disk.
LetterCaseClash LetterCaseClashOf(const std::string& path);

// How a log line or a message says that a name names no file but matches two
// different files of its folder (`spelling` and `otherSpelling`, paths or
// names; their file names are shown): "names no file, and two different
// files of its folder, A and B, match it without regard to letter case".
std::string NamesNoFileButMatchesText(const std::string& spelling, const std::string& otherSpelling);

}  // namespace vq
