#include "text_file_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "dialog_service.h"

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

bool OpenTextFileOrWarn(QWidget* parent, const QString& path) {
  if (OpenTextFile(path)) return true;
  Dialogs().message(parent, QStringLiteral("Can't open ") + path + QStringLiteral(" in the text editor"), {},
                    MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

}  // namespace vq
