// What the fuzz targets share: a scratch sandbox directory for the process,
// a run on a thread with a deep stack (as the interpreter has in the real
// program), and a key source that types a fixed text and then stops the
// interpreter once it has polled a given number of times, so that a
// program that loops for ever is not a finding.
#pragma once

#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>

#include "pc/pc_model.h"

namespace kvo::fuzz {

// One sandbox directory per fuzzing process, emptied between inputs.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvo_fuzz_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  // Removes everything an input left behind, read-only entries included.
  void empty() const {
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(path_, ignored)) {
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(e.path(), ignored);
    }
  }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }

 private:
  std::string path_;
};

// Runs f on a thread with a 256 MiB stack (reserved, not touched).
inline void run_on_deep_stack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, size_t(256) << 20);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  if (pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&f)) != 0) std::abort();
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
}

// Machine code that never returns polls no keyboard: after `limit` of host
// time the watchdog asks the interpreter to stop, as a signal would.
class Watchdog {
 public:
  Watchdog(PcModel& pc, std::chrono::milliseconds limit)
      : thread_([this, &pc, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) pc.stop_request = true;
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

// Types `text` when the interpreter waits for keys, then reports the end of
// input; after `poll_budget` keyboard polls it asks the interpreter to stop.
class BudgetKeySource : public KeySource {
 public:
  BudgetKeySource(PcModel& pc, std::string text, uint32_t poll_budget)
      : pc_(pc), text_(std::move(text)), budget_(poll_budget) {}

  Supply supply(Keyboard& keyboard, Clock::Instant) override {
    count_poll();
    if (next_ >= text_.size()) return Supply::kExhausted;
    const uint8_t c = uint8_t(text_[next_++]);
    keyboard.type_key(KeyEvent{uint8_t(c == '\n' ? '\r' : c), 0});
    return Supply::kTyped;
  }
  Clock::Instant poll(Keyboard&) override {
    count_poll();
    return 0;  // every poll counts
  }

 private:
  void count_poll() {
    if (++polls_ > budget_) pc_.stop_request = true;
  }

  PcModel& pc_;
  std::string text_;
  size_t next_ = 0;
  uint32_t budget_;
  uint32_t polls_ = 0;
};

}  // namespace kvo::fuzz
