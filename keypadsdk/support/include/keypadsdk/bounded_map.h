#pragma once
// A map that holds at most a fixed number of entries: a new key beyond it forgets the entry
// used longest ago. For per-keypad state fed by outside reports, where any number of SNs may
// turn up and memory must stay bounded. Not locked: its owner's lock (or thread) guards it.

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace keypad {

// The keypads a base can serve: the size of every per-keypad table fed by reports.
inline constexpr std::size_t kMaxKeypads = 1024;

template <typename Key, typename Value>
class BoundedMap {
 public:
  explicit BoundedMap(std::size_t capacity) : capacity_(capacity) {}

  // The value of `key`, made by `make()` when the key is new, marked as used now.
  template <typename Make>
  Value& use(const Key& key, Make&& make) {
    auto at = index_.find(key);
    if (at != index_.end()) {
      order_.splice(order_.begin(), order_, at->second);
      return at->second->second;
    }
    if (!order_.empty() && order_.size() >= capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    order_.emplace_front(key, make());
    index_.emplace(key, order_.begin());
    return order_.front().second;
  }
  // The value of `key` or null; not marked as used.
  Value* find(const Key& key) {
    auto at = index_.find(key);
    return at == index_.end() ? nullptr : &at->second->second;
  }
  void erase(const Key& key) {
    auto at = index_.find(key);
    if (at == index_.end()) return;
    order_.erase(at->second);
    index_.erase(at);
  }
  template <typename Predicate>
  void eraseIf(Predicate&& forget) {
    for (auto it = order_.begin(); it != order_.end();) {
      if (forget(it->second)) {
        index_.erase(it->first);
        it = order_.erase(it);
      } else {
        ++it;
      }
    }
  }
  void clear() {
    order_.clear();
    index_.clear();
  }
  std::size_t size() const { return order_.size(); }

 private:
  using Order = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  Order order_;  // most recently used first
  std::map<Key, typename Order::iterator> index_;
};

}  // namespace keypad
