#include "jobs/process_start.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vq::jobs {

namespace {
std::function<bool(const QString&)>& Opener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}
}  // namespace

QString EngineProgram(const QString& startDir, const QString& exePath) {
  QString exe = QDir::fromNativeSeparators(exePath);
  if (exe.startsWith('/')) return exe;
  QString dir = startDir;
  if (dir.endsWith('/')) dir.chop(1);
  return dir + "/" + exe;
}

bool StartEngine(const QString& program, const QString& jobsFolder, const QString& startDir) {
  QFileInfo info(program);
  if (!info.exists() || !info.isFile() || !info.isExecutable()) return false;
  QString folder = jobsFolder.isEmpty() ? QStringLiteral("/") : jobsFolder;
  return QProcess::startDetached(program, QStringList{folder, startDir}, startDir);
}

bool OpenTextFile(const QString& path) {
  if (Opener()) return Opener()(path);
  if (path.isEmpty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetTextFileOpener(std::function<bool(const QString&)> opener) { Opener() = std::move(opener); }

}  // namespace vq::jobs
