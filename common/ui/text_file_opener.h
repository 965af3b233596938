// Opening a text file for the user: the desktop's default handler for it
// (its text editor), started through the desktop's opener (xdg-open). The
// window that asks is never held up: the opener's answer arrives later, on
// the event loop, and is listened for a short bounded time, never for the
// editor.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vq {

// Tests replace the opener to see what would be opened: the function is
// called at once with the file and answers whether a program opens it. An
// empty function restores the real one.
void SetTextFileOpener(std::function<bool(const QString&)> opener);

// Opens a text file for the user with the desktop's default handler and
// returns at once. Where no program opens it (no file to open, no opener
// can be started, or the opener answers within its time that it failed: it
// exits with a code other than 0, as xdg-open's 3 where no program takes
// the file) the user is told in a warning over `parent`, or over no window
// once `parent` is gone: every window that offers a file for editing says
// it in the same words (TextFileNotOpenedText).
void OpenTextFileOrWarn(QWidget* parent, const QString& path);

// "Can't open <path> in the text editor", followed by ": <why>" when a
// reason is given.
QString TextFileNotOpenedText(const QString& path, const QString& why = {});

}  // namespace vq
