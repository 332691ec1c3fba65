#include "keypadsdk/library_lifetime.h"

#include <mutex>
#include <vector>

namespace keypad {
namespace {

std::mutex lock;  // no destructor to run: usable until the library is gone
std::vector<std::function<void()>>* frees = nullptr;  // under lock

}  // namespace

void freeAtUnload(std::function<void()> free) {
  std::lock_guard g(lock);
  if (!frees) frees = new std::vector<std::function<void()>>;
  frees->push_back(std::move(free));
}

void freeLibraryObjects() {
  std::vector<std::function<void()>>* all;
  {
    std::lock_guard g(lock);
    all = frees;
    frees = nullptr;
  }
  if (!all) return;
  for (auto it = all->rbegin(); it != all->rend(); ++it) (*it)();
  delete all;
}

}  // namespace keypad
