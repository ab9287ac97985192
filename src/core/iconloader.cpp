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

}  // namespace

IconLoadQueue::IconLoadQueue(TImageList& list, IconFileLoader load, int limit, unsigned threads)
    : list_(list), load_(std::move(load)), limit_(limit) {
  thread_count_ = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
  window_ = 4 * static_cast<std::size_t>(thread_count_);
  full_ = list_.Count() >= limit_;
}

IconLoadQueue::~IconLoadQueue() {
  Finish();
}

bool IconLoadQueue::Add(std::string path) {
  std::lock_guard lock(mutex_);
  if (full_ || closing_) return false;
  items_.push_back({std::move(path), std::nullopt, false});
  // The threads start with the first file: a search that finds nothing costs none.
  if (threads_.empty()) {
    threads_.reserve(thread_count_);
    for (unsigned i = 0; i < thread_count_; ++i) threads_.emplace_back([this] { Work(); });
  }
  changed_.notify_one();
  return true;
}

void IconLoadQueue::Finish() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void IconLoadQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto can_take = [this] {
      return next_ < first_ + items_.size() && next_ < first_ + window_;
    };
    changed_.wait(lock, [&] { return full_ || can_take() || (closing_ && items_.empty()); });
    if (full_ || !can_take()) {
      if (full_ || closing_) return;
      continue;
    }
    const std::size_t index = next_++;
    const std::string path = items_[index - first_].path;
    lock.unlock();
    std::optional<TIcon> icon = Load(path);
    lock.lock();
    if (full_) return;  // the queue has been dropped
    // The item cannot have left the queue: only finished items do, until the list is full.
    Item& item = items_[index - first_];
    item.icon = std::move(icon);
    item.done = true;
    Commit();
    changed_.notify_all();
  }
}

void IconLoadQueue::Commit() {
  while (!items_.empty() && items_.front().done) {
    Item& item = items_.front();
    if (item.icon && !full_) {
      try {
        list_.AddIcon(*item.icon);
      } catch (const EInvalidGraphic&) {
        // An icon of another size: not one the list can hold.
      } catch (const std::exception& e) {
        ReportLoadError(item.path, e.what());
      }
      full_ = list_.Count() >= limit_;
    }
    items_.pop_front();
    ++first_;
  }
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
