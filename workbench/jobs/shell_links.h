// What the job-preparation windows use of the workbench shell, in one place.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace vq::wb {

// The head of every data file (comment banner and [RELEASE]) dated today.
std::vector<std::string> ReleaseHeadLines();

// Writes State().LastDir under [PATH] LastDir of the configuration file
// (StoreLastDir); a failure is told to the user: the folder is not
// remembered, and why.
void StoreLastDirInConfiguration(QWidget* parent);

}  // namespace vq::wb
