#include "iconloader.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "errors.h"

namespace hoverkin {

namespace {

void ReportLoadError(const std::string& path, const char* reason) {
  std::fprintf(stderr, "hoverkin: icon file %s left out: %s\n", path.c_str(), reason);
}

// Paths go to the loading threads, and threads take items, a few at a time: a lock and a wake-up
// per file cost more than loading an empty one.
constexpr std::size_t kBatch = 32;
constexpr std::size_t kChunk = 4;

}  // namespace

IconLoadQueue::IconLoadQueue(TImageList& list, IconFileLoader load, int limit, unsigned threads)
    : list_(list), load_(std::move(load)), limit_(limit) {
  thread_count_ = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
  window_ = 4 * kChunk * static_cast<std::size_t>(thread_count_);
  full_ = list_.Count() >= limit_;
  batch_.reserve(kBatch);
}

IconLoadQueue::~IconLoadQueue() {
  Finish();
}

bool IconLoadQueue::Add(std::string path) {
  if (full_ || closing_) return false;
  batch_.push_back(std::move(path));
  if (batch_.size() >= kBatch) Flush();
  return !full_;
}

void IconLoadQueue::Flush() {
  if (batch_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (!full_ && !closing_) {
      for (std::string& path : batch_) items_.push_back({std::move(path), std::nullopt, false});
      // The threads start with the first files: a search that finds nothing costs none.
      if (threads_.empty()) {
        threads_.reserve(thread_count_);
        for (unsigned i = 0; i < thread_count_; ++i) threads_.emplace_back([this] { Work(); });
      }
    }
  }
  batch_.clear();
  changed_.notify_all();
}

void IconLoadQueue::Finish() {
  Flush();
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void IconLoadQueue::Work() {
  std::vector<std::string> paths;
  std::vector<std::optional<TIcon>> icons;
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto available = [this] {
      const std::size_t end = first_ + std::min(items_.size(), window_);
      return end > next_ ? end - next_ : std::size_t{0};
    };
    changed_.wait(lock, [&] { return full_ || available() > 0 || (closing_ && items_.empty()); });
    if (full_) return;
    const std::size_t count = std::min(available(), kChunk);
    if (count == 0) return;  // closing, and nothing left to load
    const std::size_t start = next_;
    next_ += count;
    paths.clear();
    for (std::size_t i = 0; i < count; ++i) paths.push_back(items_[start + i - first_].path);
    lock.unlock();
    icons.clear();
    for (const std::string& path : paths) icons.push_back(Load(path));
    lock.lock();
    if (full_) return;  // the queue has been dropped
    // The items cannot have left the queue: only finished items do, until the list is full.
    for (std::size_t i = 0; i < count; ++i) {
      Item& item = items_[start + i - first_];
      item.icon = std::move(icons[i]);
      item.done = true;
    }
    Commit(lock);
    changed_.notify_all();
  }
}

void IconLoadQueue::Commit(std::unique_lock<std::mutex>& lock) {
  if (committing_) return;  // the thread at it takes these too before it stops
  committing_ = true;
  std::vector<Item> ready;
  while (!full_ && !items_.empty() && items_.front().done) {
    ready.clear();
    while (!items_.empty() && items_.front().done) {
      ready.push_back(std::move(items_.front()));
      items_.pop_front();
      ++first_;
    }
    lock.unlock();
    bool full = false;
    for (Item& item : ready) {
      // An empty icon: a file that is plainly none, left out without a word.
      if (!item.icon || item.icon->Empty()) continue;
      try {
        list_.AddIcon(*item.icon);
      } catch (const EInvalidGraphic&) {
        // An icon of another size: not one the list can hold.
      } catch (const std::exception& e) {
        ReportLoadError(item.path, e.what());
      }
      if (list_.Count() >= limit_) {
        full = true;
        break;
      }
    }
    lock.lock();
    if (full) full_ = true;
  }
  committing_ = false;
  if (full_) {
    // Nothing more is added: what is still queued goes unloaded.
    first_ += items_.size();
    next_ = std::max(next_, first_);
    items_.clear();
  }
}

std::optional<TIcon> IconLoadQueue::Load(const std::string& path) const {
  try {
    return load_(path);
  } catch (const EInvalidGraphic&) {
    // A file that is not a usable icon is simply left out.
  } catch (const std::exception& e) {
    ReportLoadError(path, e.what());
  } catch (...) {
    ReportLoadError(path, "unknown error");
  }
  return std::nullopt;
}

}  // namespace hoverkin
