#pragma once
// What QuilletPen expects of the USB receiver's library, libQuilletPenInter.so: seven
// functions found by name, and ten callbacks it registers. Texts are BSTRs (UTF-16 with a
// length prefix, allocated with SysAllocString); flags are VARIANT_BOOLs (-1 true, 0 false).
//
// Ownership: the pen id (and the page address) given to the pen-down, coordinate, pen-up and
// disconnect callbacks pass to QuilletPen, which frees them; the other callbacks' texts stay
// the receiver's. The BSTRs that upGetPenInfo returns pass to the caller.

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {

typedef char16_t* BSTR;
typedef std::int16_t VARIANT_BOOL;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Callbacks, in the order upApiRegisterPenEvent takes them; each returns 0.
typedef int (*OnReceiverPenInfoFn)(BSTR pen, int kind, std::int64_t timeMs, BSTR unused, int value);
typedef int (*OnReceiverPenDownFn)(BSTR pen, int kind, std::int64_t timeMs, int, int, int, int, int, int, int);
typedef int (*OnReceiverCoordinateFn)(BSTR pen, int kind, std::int64_t timeMs, BSTR page, int x, int y, int unused,
                                      int pressure);
typedef int (*OnReceiverPenUpFn)(BSTR pen, int kind, std::int64_t timeMs, int, int);
typedef int (*OnReceiverPenDisconnectFn)(BSTR pen, int kind, std::int64_t timeMs);
typedef int (*OnReceiverEvent6Fn)(BSTR pen, int kind, std::int64_t timeMs, int, int);
typedef int (*OnReceiverBatteryWarningFn)(BSTR pen, int kind, std::int64_t timeMs, int);
typedef int (*OnReceiverBatteryStoreReplyFn)(BSTR pen, int kind, std::int64_t timeMs, int battery, int storage, int);
typedef int (*OnReceiverEvent10Fn)(int);

// The seven functions (export names are the plain names).
typedef int (*upstartFn)();
typedef void (*upstopFn)();
typedef void (*upSetPenHoverModeFn)(BSTR pen, VARIANT_BOOL on);
typedef void (*upGetPenInfoFn)(BSTR pen, BSTR* model, BSTR* unused1, BSTR* shortTextA, BSTR* shortTextB,
                               BSTR* longText, int* value, int* unused2, std::uint8_t* unused3);
typedef void (*upApiRegisterPenEventFn)(OnReceiverPenInfoFn, OnReceiverPenDownFn, OnReceiverCoordinateFn,
                                        OnReceiverPenUpFn, OnReceiverPenDisconnectFn, OnReceiverEvent6Fn,
                                        void* unused7, OnReceiverBatteryWarningFn, OnReceiverBatteryStoreReplyFn,
                                        OnReceiverEvent10Fn);
typedef void (*upClearOfflineDataFn)(BSTR pen);
typedef void (*upSendBatteryAndStoreCommandFn)(BSTR pen);
}

// BSTR allocation shared by both sides: a 4-byte byte count before the characters, and a
// terminating NUL after them.
inline BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length) {
  auto* block = static_cast<char*>(std::malloc(4 + (std::size_t(length) + 1) * 2));
  if (!block) return nullptr;
  const std::uint32_t bytes = length * 2;
  std::memcpy(block, &bytes, 4);
  BSTR s = reinterpret_cast<BSTR>(block + 4);
  if (text) std::memcpy(s, text, bytes);
  s[length] = 0;
  return s;
}

inline std::uint32_t SysStringLen(BSTR s) {
  if (!s) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<char*>(s) - 4, 4);
  return bytes / 2;
}

inline void SysFreeString(BSTR s) {
  if (s) std::free(reinterpret_cast<char*>(s) - 4);
}
