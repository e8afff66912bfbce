// The devhost's updater for browser tests: it answers from a JSON script, re-read at each
// call, so that a test can steer every phase of the page's update dialog.
//
//   {"supported": {...},                       the answer of updater.supported
//    "check":   [{"answer": ...} | {"error": "..."}, ...],
//    "install": [{"events": [...], "event_gap_ms": n, "answer": null} | {"error": "..."}, ...]}
//
// Each call takes the next entry of its list and the last one repeats; an entry may wait
// "delay_ms" before it answers. Events go out as updater.progress, "event_gap_ms" apart.
#pragma once

#include "lib/updater.hpp"

#include <filesystem>
#include <map>
#include <mutex>

namespace sorvane::devhost {

class ScriptedUpdater : public Updater {
 public:
  explicit ScriptedUpdater(std::filesystem::path script) : script_(std::move(script)) {}
  Json supported() override;
  void check(std::optional<std::uint64_t> timeout_ms, Reply reply) override;
  void download_and_install(std::optional<std::uint64_t> timeout_ms, ProgressSink progress, Reply reply) override;

 private:
  // The script as JSON, or the reason it cannot be read.
  Json read_script(std::string& error) const;
  // Answers with the next entry of the list `key`, after its delay and its events.
  void play(const std::string& key, ProgressSink progress, Reply reply);

  std::filesystem::path script_;
  std::mutex mutex_;
  std::map<std::string, size_t> calls_;
};

}  // namespace sorvane::devhost
