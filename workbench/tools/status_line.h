// The main window's first status line as the analysis tools use it for
// hints: a hint goes when what it says no longer holds, while a message
// written since it stays.
#pragma once

#include <QString>

namespace vq::wb {

// Writes `text` on the first status line only while it still shows `shown`.
void ReplaceStatusIfShown(const QString& shown, const QString& text = QString());

}  // namespace vq::wb
