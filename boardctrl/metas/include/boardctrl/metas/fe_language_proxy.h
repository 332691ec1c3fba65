#pragma once
// TFELanguageProxy: the pinyin of one character, from the process's reading provider
// (platform/ime) taken when the proxy is made. Without readings it answers nothing.

#include <memory>
#include <string>

#include "platform/ime/reading_provider.h"

namespace boardctrl {

class TFELanguageProxy {
 public:
  TFELanguageProxy() : provider_(platform::ime::CurrentReadingProvider()) {}

  // UTF-8, empty when the character has no reading (a lone surrogate never has one).
  std::string Reading(char16_t character) const { return provider_->Reading(character); }

 private:
  std::shared_ptr<const platform::ime::ReadingProvider> provider_;
};

}  // namespace boardctrl
