#pragma once
// Every flat call's status is checked; a failure becomes gdiplus::Error, which names the call
// and carries the GDI+ status so callers can tell, say, FontFamilyNotFound from OutOfMemory.

#include <stdexcept>
#include <string>

namespace platform::gdiplus {

enum Status : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

class Error : public std::runtime_error {
 public:
  Error(Status status, const std::string& what) : std::runtime_error(what), status_(status) {}
  Status status() const { return status_; }

 private:
  Status status_;
};

// Throws Error naming `call` when `status` is not Ok.
void check(int status, const char* call);

// Starts GDI+ once per process (libgdiplus must not be started twice); every object of this
// layer calls it before its first flat call, so callers never have to.
void ensureStarted();

}  // namespace platform::gdiplus

// Calls a flat function and throws gdiplus::Error naming it on failure.
#define GDIP_CHECK(call) ::platform::gdiplus::check((call), #call)
