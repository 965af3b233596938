// An EngineHost that records what the engine shows, for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine_host.h"

namespace dz::test {

// The arguments of one MarkPattern call.
struct Mark {
  int x, y, size;
  bool good;
};

// Each override appends its argument or bumps a counter, so a test can read back what the engine
// showed and in what order.
class RecordingHost : public EngineHost {
 public:
  std::vector<std::string> log;
  std::vector<std::string> messages;
  std::vector<int> progress;
  std::vector<int> faces;
  std::vector<Mark> marks;
  // refShown and defShown count calls only; the pictures themselves are not kept.
  int refShown = 0, defShown = 0, yields = 0;
  // StopFlag returns this; a test can set it, for instance from onYield, to make the engine see a
  // stop request.
  bool stop = false;
  bool busy = false;
  // When set, it runs on each YieldToEvents after yields is counted.
  std::function<void()> onYield;

  void AppendLog(const std::string& line) override { log.push_back(line); }
  void SetProgress(int percent) override { progress.push_back(percent); }
  void SetSmiley(int face) override { faces.push_back(face); }
  void ShowReferencePicture(const GreyView&) override { ++refShown; }
  void ShowDeformedPicture(const GreyView&) override { ++defShown; }
  void MarkPattern(int x, int y, int size, bool good) override { marks.push_back({x, y, size, good}); }
  bool StopFlag() const override { return stop; }
  void YieldToEvents() override {
    ++yields;
    if (onYield) onYield();
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // Only the last value is kept.
  void SetBusyPointer(bool b) override { busy = b; }
};

}  // namespace dz::test
