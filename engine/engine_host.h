// What the engine's calculation needs of the window that runs it: the log,
// the progress bar, the face, the picture views, the stop flag and the yield
// to the event loop. The Qt window implements it; tests use a recording host.
#pragma once

#include <cstdint>
#include <string>

namespace dz {

// A grey-level picture handed to the views: row-major, width * height bytes.
struct GreyView {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;
};

class EngineHost {
 public:
  virtual ~EngineHost() = default;
  // Adds one line to the log.
  virtual void AppendLog(const std::string& line) = 0;
  // Percentage of the current job's patterns processed, 0..100.
  virtual void SetProgress(int percent) = 0;
  // 1 smiling, 2 straight mouth, 3 frowning.
  virtual void SetSmiley(int face) = 0;
  virtual void ShowReferencePicture(const GreyView& picture) = 0;
  virtual void ShowDeformedPicture(const GreyView& picture) = 0;
  // Marks a processed pattern on the reference view (its centre and size in
  // picture pixels; good or bad).
  virtual void MarkPattern(int x, int y, int size, bool good) = 0;
  // The marks made so far are to be drawn now (a window may gather marks
  // and draw them together; the walk calls this every few tens of
  // milliseconds and when it ends).
  virtual void FlushMarks() {}
  // The stop button's flag.
  virtual bool StopFlag() const = 0;
  // Lets the window react (stop button, menu, close box, painting).
  virtual void YieldToEvents() = 0;
  // A modal notice that the run waits for.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
};

// A host that does nothing, for callers that need none.
class NullEngineHost : public EngineHost {
 public:
  void AppendLog(const std::string&) override {}
  void SetProgress(int) override {}
  void SetSmiley(int) override {}
  void ShowReferencePicture(const GreyView&) override {}
  void ShowDeformedPicture(const GreyView&) override {}
  void MarkPattern(int, int, int, bool) override {}
  bool StopFlag() const override { return false; }
  void YieldToEvents() override {}
  void ShowMessage(const std::string&) override {}
  void SetBusyPointer(bool) override {}
};

}  // namespace dz
