// An engine host that records what the engine shows and logs.
#pragma once

#include <string>
#include <vector>

#include "engine_host.h"

namespace solvertest {

// Keeps each log line, and in one list in call order a tag for each picture shown, each yield and
// each busy or idle change, so tests can check both content and sequence.
class RecordingHost : public dz::NullEngineHost {
 public:
  void AppendLog(const std::string& line) override { log.push_back(line); }
  void ShowReferencePicture(const dz::GreyView& p) override {
    events.push_back("ref");
    // Copies width times height bytes, so the view's pixels must lie in one unbroken block; for
    // the deformed picture only its size is kept.
    refShown.assign(p.pixels, p.pixels + static_cast<size_t>(p.width) * p.height);
    refWidth = p.width;
    refHeight = p.height;
  }
  void ShowDeformedPicture(const dz::GreyView& p) override {
    events.push_back("def");
    defWidth = p.width;
    defHeight = p.height;
  }
  void YieldToEvents() override { events.push_back("yield"); }
  void SetBusyPointer(bool busy) override { events.push_back(busy ? "busy" : "idle"); }

  std::vector<std::string> log, events;
  std::vector<uint8_t> refShown;
  int refWidth = 0, refHeight = 0, defWidth = 0, defHeight = 0;
};

}  // namespace solvertest
