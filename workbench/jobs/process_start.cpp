/*
 * Finds, checks and starts the engine program. EngineProgram resolves ExePath against the start
 * folder, and ProgramProblem turns a file that cannot be run into a sentence for the user.
 * StartEngine runs that check and a check of the start folder before it launches the process
 * detached.
 */
#include "jobs/process_start.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vq::jobs {

// Example: start folder "/opt/vq/" and ExePath "bin/eng" give "/opt/vq/bin/eng"; the trailing
// slash is chopped first so that no double slash appears.
QString EngineProgram(const QString& startDir, const QString& exePath) {
  QString exe = QDir::fromNativeSeparators(exePath);
  if (exe.startsWith('/')) return exe;
  QString dir = startDir;
  if (dir.endsWith('/')) dir.chop(1);
  return dir + "/" + exe;
}

QString ProgramProblem(const QString& program) {
  if (program.isEmpty()) return QStringLiteral("no program is named");
  QFileInfo info(program);
  if (!info.exists()) {
    // A link to nowhere exists as a name but not as a file.
    return info.isSymLink() ? QStringLiteral("it is a link to a file that does not exist")
                            : QStringLiteral("there is no such file");
  }
  if (info.isDir()) return QStringLiteral("it is a folder, not a program");
  if (!info.isFile()) return QStringLiteral("it is not a regular file");
  if (!info.isExecutable()) return QStringLiteral("it is not marked as a program that may be run");
  return {};
}

bool StartEngine(const QString& program, const QString& jobsFolder, const QString& startDir, QString* why) {
  QString problem = ProgramProblem(program);
  if (problem.isEmpty() && !QFileInfo(startDir).isDir()) problem = "the start folder " + startDir + " does not exist";
  if (problem.isEmpty()) {
    QProcess process;
    process.setProgram(program);
    // An empty jobs folder is passed as "/", so the engine always receives two arguments.
    process.setArguments({jobsFolder.isEmpty() ? QStringLiteral("/") : jobsFolder, startDir});
    process.setWorkingDirectory(startDir);
    if (process.startDetached()) return true;
    problem = process.errorString();
    if (problem.isEmpty()) problem = QStringLiteral("the system refused to start it");
  }
  if (why) *why = problem;
  return false;
}

}  // namespace vq::jobs
