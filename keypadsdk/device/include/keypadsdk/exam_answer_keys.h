#pragma once
// The frames that hand an exam's answer key to the keypads, built from the host's answer
// texts without the link: broadcasts of four typed answers a packet, broadcasts of 16 choice
// answers a packet, and one keypad's numbered answers, two a packet. Items are the text's
// pieces between ","; the host's text is outside input, so counts that a frame carries in a
// byte are bounded here.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keypadsdk/vote_frame.h"

namespace keypad {

// The items of an answer text: none for an empty text, else every piece between "," (empty
// pieces keep their place: item k answers question k).
std::vector<std::string> answerItems(const std::string& text);

// The answer encodings, into bytes pre-filled with 0xFF.
// Type 0 and 1: answer letters ("J" 0, "A" to "O" 1 to 15), two a byte, in 4 bytes.
// Type 2: hexadecimal digits, 4 bytes. Type 3: the number n as one byte n x 16 + 15.
// Other types leave the slot 0xFF.
std::array<std::uint8_t, 4> multiAnswerSlot(int type, const std::string& answer);
// Types 1, 2, 4 and 8: answer letters and digits; 3 and 9: digits ("0"-"9", hexadecimal
// letters, "." 14, "-" 12, anything else 15); others 0xFF. Two characters a byte, 8 bytes.
std::array<std::uint8_t, 8> keypadAnswerBytes(int type, const std::string& answer);
// Letters "A" to "H" (either case) of the first 8 characters set bits 0 to 7; 0xFF when none.
std::uint8_t choiceAnswerByte(const std::string& answer);

// A log line per item: its answer type and answer.
using AnswerItemLog = std::function<void(int type, const std::string& answer)>;

// A packet's count rides in one byte.
constexpr int kMaxAnswerPackets = 255;

// Multi-answer broadcast (0x41, 34 bytes): packet `packet` (from 0) of `packets` holds items
// 4 x packet to 4 x packet + 3. An item "t:answer" carries its answer type; a bare item k takes
// questionTypes[k], or type 0 and no answer beyond that list.
int multiAnswerPacketCount(std::size_t items);
VoteFrame multiAnswerFrame(const std::vector<std::string>& items, int packet, const std::vector<int>& questionTypes,
                           const AnswerItemLog& log);

// Choice-answer broadcast (0x40/0x02/0x15, 34 bytes): items 16 x packet to 16 x packet + 15,
// one answer byte each; the answer is what follows an item's ":" when it has one.
int choiceAnswerPacketCount(std::size_t items);
VoteFrame choiceAnswerFrame(const std::vector<std::string>& items, int packet);

// One keypad's key (0x30/0x11, 32 bytes, addressed by the SN value): packet `packet` holds
// items 2 x packet and 2 x packet + 1 of the first `count`. Items read "q:answer" (the answer
// ends at a blank, at most 63 characters); the type is typeOf(q); an item without both parts
// gives its leading number (or 0) and no answer.
int keypadAnswerPacketCount(int count);
VoteFrame keypadAnswerFrame(const std::string& keySn, const std::vector<std::string>& items, int count, int packet,
                            const std::function<int(int question)>& typeOf, const AnswerItemLog& log);

}  // namespace keypad
