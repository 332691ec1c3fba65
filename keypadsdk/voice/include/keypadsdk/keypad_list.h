#pragma once
// The voice and picture keypads of one base session, in the order they were first seen. The
// list reports the SNs of its online keypads (joined by ",") whenever that set may have
// changed: on every add, and when a timeout check changes it.
//
// One mutex guards every operation, including the keypad calls made inside and the online-list
// callback, which therefore must not call back into the same list. Lock order: the list's
// mutex before a keypad's own lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/polvane_keypad.h"

namespace keypad {

class KeypadList {
 public:
  using OnlineListCallback = std::function<void(const std::string& snList)>;
  using LogLine = std::function<void(const std::string& text)>;

  explicit KeypadList(LogLine log = {});
  // Releases the keypads under the mutex (each closes its stream quietly).
  ~KeypadList();
  KeypadList(const KeypadList&) = delete;
  KeypadList& operator=(const KeypadList&) = delete;

  void setOnlineListCallback(OnlineListCallback callback);
  std::shared_ptr<CPolvaneKeypad> add(std::shared_ptr<CPolvaneKeypad> keypad);
  // The first keypad of that SN, or nullptr; the caller may use it after the mutex is released.
  std::shared_ptr<CPolvaneKeypad> find(const std::string& sn);
  // Runs `fn` on the keypad of that SN under the list's mutex; false when there is none.
  bool withKeypad(const std::string& sn, const std::function<void(CPolvaneKeypad&)>& fn);
  void setVoteMode(int mode, const std::uint8_t* params);
  // Keypads silent for offlineMs go offline, the others (back) online; a changed online set is
  // reported. The session calls it on every pass of its receive loop.
  void checkOnline(int offlineMs);
  std::size_t size();

 private:
  std::mutex m_;
  std::vector<std::shared_ptr<CPolvaneKeypad>> keypads_;
  OnlineListCallback onlineList_;
  std::string lastOnlineText_;
  LogLine log_;
};

}  // namespace keypad
