// Starting other programs from the job-preparation windows: the batch engine
// on a jobs folder, and the desktop's text editor on a file. Programs are
// started with an argument list, never through a shell, and not waited for.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vq::jobs {

// The engine program: `exePath` taken relative to the start folder unless it
// is absolute.
QString EngineProgram(const QString& startDir, const QString& exePath);

// Why `program` cannot be started, in words a user can act on ("there is no
// such file", ...); empty when nothing stands in the way of trying.
QString ProgramProblem(const QString& program);

// Starts `program` with the jobs folder and the start folder as its two
// arguments, in the start folder, without waiting. False when it could not
// be started; then `why` (when given) says why.
bool StartEngine(const QString& program, const QString& jobsFolder, const QString& startDir,
                 QString* why = nullptr);

// Opens a text file with the desktop's default handler. Tests replace the
// opener to see what would be opened; an empty function restores the real one.
bool OpenTextFile(const QString& path);
void SetTextFileOpener(std::function<bool(const QString&)> opener);

}  // namespace vq::jobs
