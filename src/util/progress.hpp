// Progress of long work (a restore, the reads of a full backup), told to whoever listens
// in at most a hundred steps: first nothing done, last all of it.
#pragma once

#include <cstdint>
#include <functional>

namespace sorvane {

class ProgressReport {
 public:
  using Sink = std::function<void(std::uint64_t done, std::uint64_t total)>;

  // An empty sink makes every call a no-op.
  ProgressReport(Sink sink, std::uint64_t total) : sink_(std::move(sink)), total_(total) {}

  // Tells "nothing done yet".
  void start() { tell(0); }
  // Tells `done` when it reaches the next hundredth of the whole.
  void advance(std::uint64_t done) {
    if (!sink_ || done >= total_) return;
    if (done * 100 / total_ > last_ * 100 / total_) tell(done);
  }
  // Tells "all done", once.
  void finish() {
    if (!finished_) tell(total_);
    finished_ = true;
  }

 private:
  void tell(std::uint64_t done) {
    if (!sink_) return;
    last_ = done;
    sink_(done, total_);
  }

  Sink sink_;
  std::uint64_t total_;
  std::uint64_t last_ = 0;
  bool finished_ = false;
};

}  // namespace sorvane
