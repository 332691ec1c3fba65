#include "keypadsdk/keypad_list.h"

#include "keypadsdk/text_utils.h"

namespace keypad {

KeypadList::KeypadList(LogLine log) : log_(std::move(log)) {}

KeypadList::~KeypadList() {
  std::lock_guard g(m_);
  keypads_.clear();
}

void KeypadList::setOnlineListCallback(OnlineListCallback callback) {
  std::lock_guard g(m_);
  onlineList_ = std::move(callback);
}

std::shared_ptr<CPolvaneKeypad> KeypadList::add(std::shared_ptr<CPolvaneKeypad> keypad) {
  std::lock_guard g(m_);
  keypads_.push_back(keypad);
  if (log_) log_(formatString("add new keypad, total size=%u\n", static_cast<unsigned>(keypads_.size())));
  std::string text;
  for (const auto& k : keypads_) {
    if (!k->online()) continue;
    if (!text.empty()) text += ",";
    text += k->getSn();
  }
  if (onlineList_) onlineList_(text);
  lastOnlineText_ = text;
  return keypad;
}

std::shared_ptr<CPolvaneKeypad> KeypadList::find(const std::string& sn) {
  std::lock_guard g(m_);
  for (const auto& k : keypads_)
    if (k->getSn() == sn) return k;
  return nullptr;
}

bool KeypadList::withKeypad(const std::string& sn, const std::function<void(CPolvaneKeypad&)>& fn) {
  std::lock_guard g(m_);
  for (const auto& k : keypads_) {
    if (k->getSn() != sn) continue;
    fn(*k);
    return true;
  }
  return false;
}

void KeypadList::setVoteMode(int mode, const std::uint8_t* params) {
  std::lock_guard g(m_);
  for (const auto& k : keypads_) k->setVoteMode(mode, params);
}

void KeypadList::checkOnline(int offlineMs) {
  std::lock_guard g(m_);
  std::string text;
  bool any = false;
  for (const auto& k : keypads_) {
    if (k->isTimeout(offlineMs)) {
      k->goOffline();
      continue;
    }
    k->goOnline();
    if (any) text += ",";
    text += k->getSn();
    any = true;
  }
  if (text == lastOnlineText_) return;
  if (onlineList_) onlineList_(text);
  lastOnlineText_ = text;
}

std::size_t KeypadList::size() {
  std::lock_guard g(m_);
  return keypads_.size();
}

}  // namespace keypad
