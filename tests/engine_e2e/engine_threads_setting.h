// DAZEVE_THREADS set for the life of an object, and the numbers of threads
// the engine's results are compared on.
#pragma once

#include <cstdlib>
#include <string>

namespace dz::test {

class EngineThreadsSetting {
 public:
  explicit EngineThreadsSetting(int threads) {
    if (const char* v = std::getenv("DAZEVE_THREADS")) old_ = v;
    setenv("DAZEVE_THREADS", std::to_string(threads).c_str(), 1);
  }
  ~EngineThreadsSetting() {
    if (old_.empty())
      unsetenv("DAZEVE_THREADS");
    else
      setenv("DAZEVE_THREADS", old_.c_str(), 1);
  }
  EngineThreadsSetting(const EngineThreadsSetting&) = delete;
  EngineThreadsSetting& operator=(const EngineThreadsSetting&) = delete;

 private:
  std::string old_;
};

inline constexpr int kThreadCounts[] = {1, 2, 3, 8};

}  // namespace dz::test
