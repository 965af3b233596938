#include "text_file_opener.h"

#include <QProcess>

#include "dialog_service.h"

namespace vq {

namespace {

std::function<bool(const QString&)>& Opener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}

// How long the desktop's opener is waited for. One that hands the file to
// an editor, or finds no way to open it, answers well within it; one that
// runs the editor itself is still running then, and the file is open.
constexpr int kOpenerAnswerMs = 2000;

// The desktop's opener started on `path` (an argument list, no shell).
// False when it cannot be started or answers that it failed.
bool RunDesktopOpener(const QString& path) {
  // Not a child of any window: quitting the workbench leaves the user's
  // editor running.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({path});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->start();
  if (opener->waitForStarted()) opener->waitForFinished(kOpenerAnswerMs);
  if (opener->state() != QProcess::NotRunning) {
    // Running the editor: its process object goes once it ends.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
  }
  const bool opened = opener->error() == QProcess::UnknownError && opener->exitStatus() == QProcess::NormalExit &&
                      opener->exitCode() == 0;
  delete opener;
  return opened;
}

}  // namespace

bool OpenTextFile(const QString& path) {
  if (Opener()) return Opener()(path);
  if (path.isEmpty()) return false;
  return RunDesktopOpener(path);
}

void SetTextFileOpener(std::function<bool(const QString&)> opener) { Opener() = std::move(opener); }

bool OpenTextFileOrWarn(QWidget* parent, const QString& path) {
  if (OpenTextFile(path)) return true;
  Dialogs().message(parent, QStringLiteral("Can't open ") + path + QStringLiteral(" in the text editor"), {},
                    MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

}  // namespace vq
