#include "text_file_opener.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include "dialog_service.h"

namespace vq {

namespace {

std::function<bool(const QString&)>& Opener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}

// How long the desktop's opener's answer is listened for from its start. One
// that hands the file to an editor, or finds no way to open it, answers well
// within it; one that runs the editor itself is still running then, the file
// open, and how the editor ends later is the editor's own affair.
constexpr int kOpenerAnswerMs = 2000;

void WarnNotOpened(QWidget* parent, const QString& path) {
  Dialogs().message(parent, TextFileNotOpenedText(path), {}, MsgButtons::Ok, MsgIcon::Warning);
}

// The desktop's opener started on `path` (an argument list, no shell),
// without waiting for it: where it cannot be started, or exits failing
// within its time, the user is told then.
void StartDesktopOpener(QWidget* parent, const QString& path) {
  // Not a child of any window: quitting the workbench leaves the user's
  // editor running. The object goes once the opener ends.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({path});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  const QPointer<QWidget> window(parent);
  const QDeadlineTimer answerBy(kOpenerAnswerMs);
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, window, path](QProcess::ProcessError error) {
    // A crash or a failing exit is told by `finished`, which follows.
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    WarnNotOpened(window, path);
  });
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, window, path, answerBy](int exitCode, QProcess::ExitStatus status) {
                     opener->deleteLater();
                     const bool failed = status != QProcess::NormalExit || exitCode != 0;
                     if (failed && !answerBy.hasExpired()) WarnNotOpened(window, path);
                   });
  opener->start();
}

}  // namespace

void SetTextFileOpener(std::function<bool(const QString&)> opener) { Opener() = std::move(opener); }

void OpenTextFileOrWarn(QWidget* parent, const QString& path) {
  if (Opener()) {
    if (!Opener()(path)) WarnNotOpened(parent, path);
    return;
  }
  if (path.isEmpty()) {
    WarnNotOpened(parent, path);
    return;
  }
  StartDesktopOpener(parent, path);
}

QString TextFileNotOpenedText(const QString& path, const QString& why) {
  QString text = QStringLiteral("Can't open ") + path + QStringLiteral(" in the text editor");
  if (!why.isEmpty()) text += QStringLiteral(": ") + why;
  return text;
}

}  // namespace vq
