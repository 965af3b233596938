// Opening a text file for the user: the desktop's default handler for it
// (its text editor), not waited for.
#pragma once

#include <QString>
#include <functional>

namespace vq {

// Opens a text file with the desktop's default handler. False when there is
// no file to open or the desktop refused. Tests replace the opener to see
// what would be opened; an empty function restores the real one.
bool OpenTextFile(const QString& path);
void SetTextFileOpener(std::function<bool(const QString&)> opener);

}  // namespace vq
