// A host that records what the engine shows, for the grid and end-to-end tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine_host.h"

namespace e2e {

// Keeps what the engine sends its host in public vectors, so tests can compare logs, progress
// steps, faces and marks across runs; pictures and the busy pointer are ignored.
class Host : public dz::EngineHost {
 public:
  struct Mark {
    int x, y, size;
    bool good;
  };
  std::vector<std::string> log, messages;
  std::vector<int> progress, faces;
  std::vector<Mark> marks;
  // StopFlag reports this; a test can set it before a run, or from onYield to stop partway
  // through.
  bool stop = false;
  int yields = 0;
  std::function<void()> onYield;

  void AppendLog(const std::string& l) override { log.push_back(l); }
  void SetProgress(int p) override { progress.push_back(p); }
  void SetSmiley(int f) override { faces.push_back(f); }
  void ShowReferencePicture(const dz::GreyView&) override {}
  void ShowDeformedPicture(const dz::GreyView&) override {}
  void MarkPattern(int x, int y, int size, bool good) override { marks.push_back({x, y, size, good}); }
  bool StopFlag() const override { return stop; }
  // The count goes up before onYield runs, so a callback can act at a chosen step, such as setting
  // stop at the sixth yield.
  void YieldToEvents() override {
    ++yields;
    if (onYield) onYield();
  }
  void ShowMessage(const std::string& t) override { messages.push_back(t); }
  void SetBusyPointer(bool) override {}
};

}  // namespace e2e
