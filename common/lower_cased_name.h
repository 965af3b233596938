// The system writes some names lower-cased (the pictures of a data file) and
// reads others lower-cased (the entries of the job list), and a reader then
// opens the name through ResolveCaseInsensitive: the exact lower-case file
// when there is one, else the first file of the folder that matches without
// regard to letter case. On a file system that tells letter case apart, a
// name chosen with capitals can so lead to another file of its folder. This
// one check finds that case, for the windows where such a name is chosen and
// for the engine that reads it.
#pragma once

#include <string>

namespace vq {

// The other file of `path`'s folder that `path`'s file name, lower-cased,
// would lead a reader to, or may lead it to; empty when there is none.
// Returned as `path` with its file name replaced by the other file's.
//
// There is such a file when the file at `path` exists (the name as written)
// and either its lower-case name is another file of the folder, or there is
// no file of the lower-case name and another file of the folder matches the
// name without regard to letter case (which of the two a reader opens then
// depends on the order of the folder's entries). A name already in lower
// case leads to itself; another entry that is the same file (a hard link, a
// file system that ignores letter case) is no other file. Only the file name
// is lower-cased, never the folder. Never throws for what it finds on disk.
std::string OtherFileOfLowerCasedName(const std::string& path);

}  // namespace vq
