#include "pen/notify_window.h"

#include "platform/win/windows.h"

namespace quillet {

void sendPenNotify(PenNotifyWindow window, unsigned int message, int eventType, const void* record) {
  platform::win::SendMessage(window, message, static_cast<platform::win::WPARAM>(eventType),
                             reinterpret_cast<platform::win::LPARAM>(record));
}

unsigned int threadStatusNotifyMessage() {
  static const unsigned int message = platform::win::RegisterWindowMessage("ZThreadStatusNotifyMessage");
  return message;
}

}  // namespace quillet
