#pragma once
// How keypads are named in frames (serial number forms, key ids) and how their answer
// records read: field readers, nibble-coded answers, the repeat filter, the keypad upgrade
// lists and two request frames.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/bounded_map.h"

namespace keypad {

using SnField = std::array<std::uint8_t, 6>;

// Which SN length picks the decimal form: exactly 10 characters (ten-digit test), or any
// length but 12 (twelve-digit test).
enum class SnTest { TenDigit, TwelveDigit };

// 64-bit decimal read (blanks and a sign accepted), low 32 bits kept.
std::uint32_t snValueFromText(const std::string& text);
std::string snValueToText(std::uint32_t value);  // "%010u"
std::string snFieldToText(const std::uint8_t* field6);
// The SN's decimal value (snValueFromText) as 4 big-endian bytes at `out`.
void putSnValue(std::uint8_t* out, const std::string& sn);
SnField textToSnField(const std::string& sn, SnTest test);
// Whether two SN texts name one keypad: SNs are decimal or hex digits, and a hex SN may come in
// either case (the host's text against the one read back from a frame).
bool sameSn(const std::string& a, const std::string& b);

// Field readers over a record (or a frame payload, byte 0 = command). The caller checks
// that the record holds the bytes the reader names.
std::string recordSnText(const std::uint8_t* r);     // bytes 0-3
std::uint32_t reportSnValue(const std::uint8_t* r);  // bytes 1-4 (a report or voice record's SN)
std::string reportSnText(const std::uint8_t* r);     // bytes 1-4, "%010u"
std::uint16_t recordKeyId(const std::uint8_t* r);    // bytes 4-5
float recordTime(const std::uint8_t* r);             // bytes 6-7 x 0.02 s
std::string recordVersionText(const std::uint8_t* r);  // "V%d.%d.%d" of bytes 8-10
int recordCharging(const std::uint8_t* r);           // byte 11 bit 7
float recordVoltage(const std::uint8_t* r);          // byte 11 bits 0-6 x 0.04 V
float recordVoltageAt18(const std::uint8_t* r);      // byte 18 x 0.04 V
std::uint16_t payloadKeyId(const std::uint8_t* p);   // payload 1-2
std::uint16_t payloadWord(const std::uint8_t* p);    // payload 3-4
std::string payloadSnText(const std::uint8_t* p);    // payload 4-7
std::string ackSnText(const std::uint8_t* p);        // payload 22-25
std::uint16_t nfcKeyId(const std::uint8_t* p);       // payload 11-12
std::string nfcSnText(const std::uint8_t* p, int baseModel);  // payload 5-8 for models 202/209, else 7-10
std::string fixedText16(const std::uint8_t* p, std::size_t offset);

char hexDigitChar(int nibble);
char letterDigitChar(int nibble);   // '\0' for 10 and above
char numericDigitChar(int nibble);

// Answer bytes of a record: answerToText reads bytes 10-17, decodeRecordAnswer from byte 8
// (16 bytes, 7 for type 4), decodeShortAnswer from byte 9 (7 or 8 bytes). The record must
// hold those bytes.
std::string answerToText(const std::uint8_t* record, int answerType);
std::string decodeRecordAnswer(const std::uint8_t* record, int type);
std::string decodeShortAnswer(const std::uint8_t* record, int ansType);

// The two last-answer tables of a session; used on its receiver thread only.
class RepeatFilter {
 public:
  // SNs come from reports, so the by-SN table is bounded: by as many keypads as 16-bit key ids
  // can number, never by what one base serves, so every keypad of a vote keeps its last answer.
  static constexpr std::size_t kMaxSnTableSize = 65536;

  // True when the same time and text were the last answer of this key id (a repeat).
  bool rememberAnswerById(int keyId, std::uint32_t time, const std::string& text);
  bool rememberAnswerBySn(const std::string& sn, std::uint32_t time, const std::string& text);
  void clear();

 private:
  struct Entry {
    std::uint32_t time;
    std::string text;
  };
  std::map<int, Entry> lastAnswerById_;
  BoundedMap<std::string, Entry> lastAnswerBySn_{kMaxSnTableSize};
};

struct KeypadUpgradeRecord {
  int finished = 0;
  int reserved = 0;
  int result = 0;
  int version[3] = {0, 0, 0};
  std::string sn;
};

// Pending and finished keypads of a repeated keypad firmware update, under one mutex.
class KeypadUpgradeLists {
 public:
  void setPending(const std::vector<std::string>& sns);
  void markUpgradeConfirmed(const std::string& sn, int status, int result, int v1, int v2, int v3);
  std::size_t finishedUpgradeCount();
  std::vector<std::string> finishedUpgradeSns();
  std::vector<std::string> pendingUpgradeSns();
  std::vector<KeypadUpgradeRecord> finishedRecords();

 private:
  std::mutex m_;
  std::vector<KeypadUpgradeRecord> pending_;
  std::vector<KeypadUpgradeRecord> finished_;
};

// Short-form request frames (CRC bytes left zero for the sender). Both return the length.
constexpr std::size_t kKeypadRecordFrameLen = 48;
std::size_t buildKeypadRecordFrame(std::uint8_t* out, std::size_t outSize, int baseId, const std::string& first,
                                   const std::string& second, std::uint32_t value);
constexpr std::size_t kUpgradeHeaderFrameLen = 60;
constexpr std::size_t kUpgradeBufferSize = 2048;
std::size_t buildUpgradeHeaderFrame(std::uint8_t* out, std::size_t outSize, int baseId, int a, int b,
                                    const std::string& text, std::uint16_t word, std::uint32_t dword);

}  // namespace keypad
