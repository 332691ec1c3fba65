// The simulated base's parameter records: reads answer what earlier writes left, as a base
// keeps its settings.
#include <algorithm>
#include <cstdlib>

#include "keypadsdk/testing/base_station_sim.h"

namespace keypad::sim {
namespace {

int recordKey(std::uint8_t cmd, std::uint8_t sub, std::uint8_t item) { return cmd << 16 | sub << 8 | item; }

// Payload bytes `from`..`to` of a request.
Bytes payload(const BaseFrame& r, std::size_t from, std::size_t to) {
  Bytes out;
  for (std::size_t i = from; i <= to; ++i) out.push_back(r.p(i));
  return out;
}

Bytes withHead(std::initializer_list<std::uint8_t> head, const Bytes& rest) {
  Bytes out(head);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

constexpr std::uint8_t kSnListLength = 0x3C;

}  // namespace

Bytes& BaseStationSim::recordRef(std::uint8_t cmd, std::uint8_t sub, std::uint8_t item) {
  return records_[recordKey(cmd, sub, item)];
}

Bytes BaseStationSim::record(std::uint8_t cmd, std::uint8_t sub, std::uint8_t item) {
  std::lock_guard g(m_);
  return recordRef(cmd, sub, item);
}

void BaseStationSim::setRecord(std::uint8_t cmd, std::uint8_t sub, std::uint8_t item, Bytes data) {
  std::lock_guard g(m_);
  recordRef(cmd, sub, item) = std::move(data);
}

std::map<int, Bytes> BaseStationSim::examData() {
  std::lock_guard g(m_);
  return examData_;
}

void BaseStationSim::answerBaseParams() {
  auto id = [this] { return static_cast<std::uint8_t>(baseId.load()); };
  // A whole record read by `sub` and written by `sub` + 1 (data from payload byte 3 on), answered
  // as the read; `fix` sets the bytes the base keeps elsewhere (its id, its model).
  auto wholeRecord = [this, id](std::uint8_t cmd, std::uint8_t sub, std::uint8_t answerCmd, std::uint8_t answerSub,
                                std::size_t last, std::function<void(Bytes&, bool)> fix) {
    auto rule = [=, this](const BaseFrame& r) {
      Bytes data;
      {
        std::lock_guard g(m_);
        Bytes& kept = recordRef(cmd, sub, 0);
        bool write = r.p(2) != sub;
        if (write) kept = payload(r, 3, last);
        data = kept;
        data.resize(std::max<std::size_t>(data.size(), last - 2), 0);
        if (fix) fix(data, write);
      }
      return std::vector<Bytes>{answerFrame(answerCmd, id(), answerSub, data)};
    };
    on(cmd, sub, rule);
    on(cmd, static_cast<std::uint8_t>(sub + 1), rule);
  };
  // Configuration record (also the id query); payload byte 11 tells CRC support.
  wholeRecord(0x60, 0x01, 0xE0, 0x01, 10, [this](Bytes& d, bool) {
    d.resize(9, 0);
    d[8] = static_cast<std::uint8_t>(crcFlag.load());
  });
  wholeRecord(0x60, 0x07, 0xE0, 0x07, 30, nullptr);
  wholeRecord(0x61, 0x01, 0xE1, 0x01, 9, [this](Bytes& d, bool write) {
    if (write) baseId = d[0];
    d[0] = static_cast<std::uint8_t>(baseId.load());
  });
  wholeRecord(0x61, 0x03, 0xE1, 0x03, 30, [this](Bytes& d, bool write) {
    if (write) model = d[0];
    d[0] = static_cast<std::uint8_t>(model.load());
  });
  wholeRecord(0x61, 0x05, 0xE1, 0x05, 6, nullptr);
  wholeRecord(0x61, 0x17, 0xE1, 0x17, 4, nullptr);
  wholeRecord(0x61, 0x19, 0xE1, 0x19, 3, nullptr);
  // The device identifier: written by 0x10 from payload byte 4, read with 0x0F.
  on(0x61, 0x0F, [this, id](const BaseFrame&) {
    return std::vector<Bytes>{answerFrame(0xE1, id(), 0x0F, withHead({1}, record(0x61, 0x0F)))};
  });
  on(0x61, 0x10, [this, id](const BaseFrame& r) {
    setRecord(0x61, 0x0F, 0, payload(r, 4, 13));
    return std::vector<Bytes>{answerFrame(0xE1, id(), 0x0F, withHead({1}, record(0x61, 0x0F)))};
  });

  // Numbered items: an odd item in payload byte 3 reads, the next even one writes it (data from
  // payload byte 4 on); the answer names the read item.
  auto items = [this, id](std::uint8_t sub) {
    on(0x61, sub, [=, this](const BaseFrame& r) {
      std::uint8_t item = r.p(3);
      if (sub == 0x0B && item == 0x0A) return std::vector<Bytes>{answerFrame(0xE1, id(), sub, {0x0A, 0x01})};
      if (sub == 0x0B && (item == 0x13 || item == 0x14))
        return std::vector<Bytes>{answerFrame(0xE1, id(), sub, {0x13, 0x01})};
      std::uint8_t read = item % 2 ? item : static_cast<std::uint8_t>(item - 1);
      if (read != item) setRecord(0x61, sub, read, payload(r, 4, 30));
      return std::vector<Bytes>{answerFrame(0xE1, id(), sub, withHead({read}, record(0x61, sub, read)))};
    });
  };
  items(0x08);
  items(0x0B);
  items(0x0C);

  // Slots and texts: 1 checks a text (taken), 4 reads the text item, 2/3 read and write the
  // 16-byte slot in payload byte 4, 6 reads the identifier.
  on(0x61, 0x09, [this, id](const BaseFrame& r) {
    const std::uint8_t op = r.p(3), slot = r.p(4);
    Bytes data;
    if (op == 1) data = {1, 1};
    else if (op == 4 || op == 6) data = withHead({op, 0}, record(0x61, 0x09, op));
    else if (op == 2 || op == 3) {
      if (op == 3) setRecord(0x61, 0x09, static_cast<std::uint8_t>(0x10 + slot), payload(r, 5, 20));
      data = withHead({op, slot}, record(0x61, 0x09, static_cast<std::uint8_t>(0x10 + slot)));
    } else {
      return std::vector<Bytes>{};
    }
    return std::vector<Bytes>{answerFrame(0xE1, id(), 0x09, data)};
  });
  on(0x61, 0x0A, [this, id](const BaseFrame& r) {
    if (r.p(3) != 4) return std::vector<Bytes>{};
    return std::vector<Bytes>{answerFrame(0xE1, id(), 0x0A, {4, static_cast<std::uint8_t>(singleQuery.load())})};
  });
  // Keypad SN lists by group (read 1, write 2); the list operations 4 to 6 answer one status byte
  // for each SN place (1 where an SN was sent).
  on(0x61, 0x0E, [this, id](const BaseFrame& r) {
    const std::uint8_t op = r.p(3), group = r.p(4);
    Bytes data;
    if (op == 1 || op == 2) {
      if (op == 2) setRecord(0x61, 0x0E, group, payload(r, 5, 56));
      data = withHead({op, group}, record(0x61, 0x0E, group));
    } else {
      data = {op, 0};
      for (std::size_t i = 0; i < 13; ++i)
        data.push_back((r.p(5 + 4 * i) | r.p(6 + 4 * i) | r.p(7 + 4 * i) | r.p(8 + 4 * i)) != 0);
    }
    return std::vector<Bytes>{answerFrame(0xE1, id(), 0x0E, data, kSnListLength)};
  });

  // Exam data chunks (types 1 to 3 in payload byte 3) are kept and confirmed; other 0x60/0x0C
  // requests carry the multi-level exam's structure.
  on(0x60, 0x0C, [this, id](const BaseFrame& r) {
    if (r.p(3) < 1 || r.p(3) > 3) return onExamStruct(r);
    {
      std::lock_guard g(m_);
      examData_[r.p(5)] = payload(r, 6, 21);
    }
    return std::vector<Bytes>{answerFrame(0xE1, id(), 0x0C, {1})};
  });
  // Texts for the keypads (0x0F writes, 0x0E reads; item 3 is the short text, any other the
  // long one); the title/SN announcement is a write of the same kind. Answered with the text.
  on(0x60, 0x0F, [this, id](const BaseFrame& r) {
    Bytes data = payload(r, 3, 30);
    if (r.p(3) != 2) setRecord(0x60, 0x0E, r.p(3) == 3 ? 3 : 1, data);
    return std::vector<Bytes>{answerFrame(0xE0, id(), 0x0E, data)};
  });
  on(0x60, 0x0E, [this, id](const BaseFrame& r) {
    std::uint8_t item = r.p(3) == 3 ? 3 : 1;
    Bytes data = record(0x60, 0x0E, item);
    if (data.empty()) data = {item};
    return std::vector<Bytes>{answerFrame(0xE0, id(), 0x0E, data)};
  });
  // Switch bank and single switch: 1 reads, 2 writes payload byte 4.
  for (std::uint8_t sub : {std::uint8_t{0x31}, std::uint8_t{0x32}}) {
    on(0x62, sub, [this, id, sub](const BaseFrame& r) {
      if (r.p(3) == 2) setRecord(0x62, sub, 0, {r.p(4)});
      Bytes kept = record(0x62, sub);
      return std::vector<Bytes>{answerFrame(0xE2, id(), sub, {r.p(3), kept.empty() ? std::uint8_t{0} : kept[0]})};
    });
  }
  onKeypad(0x14, [this](const BaseFrame& r) { return onAuthorize(r); });
}

// A keypad named by key id (payload 1-2) or, with key id 0xFFFF, by the decimal SN in payload
// 11-14 acknowledges the authorization with its setting (p4) and its SN field (p7-p14).
std::vector<Bytes> BaseStationSim::onAuthorize(const BaseFrame& r) {
  const int keyId = r.p(1) << 8 | r.p(2);
  const std::uint32_t snValue = static_cast<std::uint32_t>(r.p(11)) << 24 | r.p(12) << 16 | r.p(13) << 8 | r.p(14);
  std::lock_guard g(m_);
  for (const auto& [sn, k] : keypads_) {
    const std::uint32_t v = static_cast<std::uint32_t>(std::strtoul(sn.c_str(), nullptr, 10));
    if (keyId == 0xFFFF ? v != snValue : k.keyId != keyId) continue;
    Bytes data = {0x14, r.p(4), r.p(5), r.p(6), 0xFF, 0xFF, 0xFF, 0x00, static_cast<std::uint8_t>(v >> 24),
                  static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    return {answerFrame(0xB0, static_cast<std::uint8_t>(k.keyId >> 8), static_cast<std::uint8_t>(k.keyId), data)};
  }
  return {};
}

}  // namespace keypad::sim
