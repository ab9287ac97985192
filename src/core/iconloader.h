// Loading icon files on every core while the folder scan goes on. Icons join the list in the order
// their paths were queued, and a file that fails takes no index: the list is the one loading the
// files one by one would give.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "iconcollection.h"

namespace hoverkin {

class IconLoadQueue {
 public:
  // Adds to `list` until it holds `limit` icons; paths queued after that are neither loaded nor
  // kept. `threads` 0: one per core.
  IconLoadQueue(TImageList& list, IconFileLoader load, int limit, unsigned threads = 0);
  // Finish().
  ~IconLoadQueue();
  IconLoadQueue(const IconLoadQueue&) = delete;
  IconLoadQueue& operator=(const IconLoadQueue&) = delete;

  // Queues a path; false once the list is full, so a scan can stop. Paths reach the loading
  // threads a batch at a time. Add and Finish are called from one thread.
  bool Add(std::string path);
  // Waits until every queued path has been loaded and added, or dropped. The list is not touched
  // afterwards.
  void Finish();

 private:
  struct Item {
    std::string path;
    std::optional<TIcon> icon;
    bool done = false;
  };
  void Work();
  // Hands the paths added since the last batch to the loading threads.
  void Flush();
  // Adds the finished items at the front of the queue to the list, in order. Called under the
  // lock, which it lets go while it copies icons into the list; one thread at a time does this.
  void Commit(std::unique_lock<std::mutex>& lock);
  // Loads one file: its icon, or nothing (reported on stderr when it is not simply no icon).
  std::optional<TIcon> Load(const std::string& path) const;

  TImageList& list_;
  IconFileLoader load_;
  int limit_;
  // Loaded icons wait for the ones before them to be added; at most this many items ahead of the
  // first unfinished one are loaded, so waiting icons cost little memory.
  std::size_t window_;
  unsigned thread_count_;
  std::vector<std::string> batch_;  // added, not yet handed over
  bool committing_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> items_;  // from the first item not yet added
  std::size_t first_ = 0;   // the index of items_.front()
  std::size_t next_ = 0;    // the next index to load
  bool closing_ = false;
  std::atomic<bool> full_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hoverkin
