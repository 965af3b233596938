// Starting the batch engine on a jobs folder, for the job queue: where its
// program lies, why it cannot be started, and the start itself, with an
// argument list, never through a shell, and not waited for. (A text file is
// opened for the user with vq::OpenTextFileOrWarn, text_file_opener.h.)
#pragma once

#include <QString>
#include <QStringList>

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

}  // namespace vq::jobs
