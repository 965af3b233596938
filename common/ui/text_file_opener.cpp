#include "text_file_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace vq {

namespace {
std::function<bool(const QString&)>& Opener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}
}  // namespace

bool OpenTextFile(const QString& path) {
  if (Opener()) return Opener()(path);
  if (path.isEmpty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetTextFileOpener(std::function<bool(const QString&)> opener) { Opener() = std::move(opener); }

}  // namespace vq
