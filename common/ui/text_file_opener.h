// Opening a text file for the user: the desktop's default handler for it
// (its text editor), started through the desktop's opener (xdg-open), whose
// answer is waited for a short bounded time, never for the editor.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vq {

// Opens a text file with the desktop's default handler. False when there is
// no file to open, no opener can be started, or the opener answers that it
// failed (it exits with a code other than 0, as xdg-open's 3 where no
// program takes the file). Tests replace the opener to see
// what would be opened; an empty function restores the real one.
bool OpenTextFile(const QString& path);
void SetTextFileOpener(std::function<bool(const QString&)> opener);

// Opens a text file for the user as OpenTextFile does and, where no program
// opens it, tells the user so in a warning over `parent`: every window that
// offers a file for editing says it in the same words. False then.
bool OpenTextFileOrWarn(QWidget* parent, const QString& path);

}  // namespace vq
