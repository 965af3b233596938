// The small pictures of the job-preparation windows, drawn in code so that
// they scale and need no picture files.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace vq::jobs {

enum class JobIcon {
  Notepad,        // the queue of jobs
  Document,       // a file name node
  Trash,          // the trash node
  DataFile,       // a data file without result file
  Sequence,       // a sequence file
  Computer,       // the top node of the queue
  DataWithResult, // a data file whose result file exists
  ReferenceNode,  // the reference picture node
  DeformedNode,   // the deformed pictures node
  Picture,        // a picture file
  Hint,           // the blinking hint beside "Click to continue ..."
  Edit,           // open a file in the text editor
};

QPixmap JobPixmap(JobIcon which, int size = 32);
QIcon MakeJobIcon(JobIcon which);

}  // namespace vq::jobs
