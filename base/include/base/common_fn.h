#pragma once
// Routines shared by the wide-text programs (Hubdeck, Snapdeck, Unpackdeck). A holder of static
// members, never instantiated.

#include <string>

namespace zorv {

class TCommonfn {
 public:
  TCommonfn() = delete;

  // "[YYYY-MM-DD>hh:nn:ss:zzz]" of the local time (process clock), e.g.
  // "[2021-07-15>04:41:35:123]". Every log line of the programs starts with it.
  static std::string LogTimePrefix();
};

}  // namespace zorv
