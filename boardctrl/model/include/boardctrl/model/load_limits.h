#pragma once
// Board documents, pages and clipboard bytes are outside input, and a few kilobytes of zlib
// describe millions of objects. While a TLoadLimits is open on a thread, every page,
// container and undo record made on that thread counts, and the one beyond its limit fails
// the load with ELoadLimitError before it is made. The limits lie far above what real
// documents hold. The scope also hears of the GUIDs the load made up (a page, object or link
// point the file gives none): reading the file again would make up others.

#include <cstddef>
#include <stdexcept>

namespace boardctrl {

class ELoadLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TLoadLimits {
 public:
  static constexpr std::size_t kMaxPages = 5'000;
  static constexpr std::size_t kMaxContainers = 200'000;
  static constexpr std::size_t kMaxRecords = 100'000;

  // Scopes nest: an inner one counts into the outer one, under the outer one's limits.
  explicit TLoadLimits(std::size_t maxPages = kMaxPages, std::size_t maxContainers = kMaxContainers,
                       std::size_t maxRecords = kMaxRecords);
  ~TLoadLimits();
  TLoadLimits(const TLoadLimits&) = delete;
  TLoadLimits& operator=(const TLoadLimits&) = delete;

  // Called as a page or container is made; nothing when no scope is open.
  static void CountPage();
  static void CountContainer();
  static void CountRecord();
  static void NoteMadeUpGUID();
  // Of the outermost scope: whether the load it covers made up GUIDs so far.
  bool MadeUpGUIDs() const;

 private:
  bool outermost_;
  std::size_t maxPages_, maxContainers_, maxRecords_;
  std::size_t pages_ = 0;
  std::size_t containers_ = 0;
  std::size_t records_ = 0;
  bool madeUpGUIDs_ = false;
};

}  // namespace boardctrl
