// A guard for tests that hand a FIFO to code which must never wait on it.
// Should the test still run after a generous time, the guard opens the FIFO
// for writing, which ends an open() that waits for a writer, and remembers
// it: the test then fails (tripped()) instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace vq::test {

class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string fifo, std::chrono::seconds patience = std::chrono::seconds(30))
      : fifo_(std::move(fifo)), thread_([this, patience] { Watch(patience); }) {}
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;
  ~FifoWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  // True when the code under test was found waiting on the FIFO.
  bool tripped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tripped_;
  }

 private:
  void Watch(std::chrono::seconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, patience, [this] { return done_; })) return;
    // A writer's open succeeds only while a reader has the FIFO open.
    while (!done_) {
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        tripped_ = true;
        ::close(fd);
      }
      wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
    }
  }

  std::string fifo_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool tripped_ = false;
  std::thread thread_;
};

}  // namespace vq::test
