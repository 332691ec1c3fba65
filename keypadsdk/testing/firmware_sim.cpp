#include "keypadsdk/testing/firmware_sim.h"

#include <algorithm>

namespace keypad::sim {
namespace {

constexpr std::uint8_t kUpgradeCommand = 0x61, kUpgradeSubType = 0x16;

Bytes payloadBytes(const BaseFrame& r, std::size_t from, std::size_t n) {
  Bytes out(n);
  for (std::size_t k = 0; k < n; ++k) out[k] = r.p(from + k);
  return out;
}

Bytes received(const BaseFrame& r) {
  return Bytes(r.data.begin(), r.data.begin() + std::clamp<std::int32_t>(r.length, 0, kFrameSlotSize));
}

}  // namespace

Bytes failedKeyId(int keyId) {
  return {static_cast<std::uint8_t>(keyId >> 8), static_cast<std::uint8_t>(keyId), 0, 0, 0, 0};
}

Bytes failedKeySn(std::uint32_t sn) {
  return {0xFF, 0xFF, static_cast<std::uint8_t>(sn >> 24), static_cast<std::uint8_t>(sn >> 16),
          static_cast<std::uint8_t>(sn >> 8), static_cast<std::uint8_t>(sn)};
}

std::shared_ptr<KeypadUpgradeBase> KeypadUpgradeBase::serveOn(BaseStationSim& sim, Script script) {
  std::shared_ptr<KeypadUpgradeBase> base(new KeypadUpgradeBase(sim, std::move(script)));
  sim.on(kUpgradeCommand, kUpgradeSubType, [base](const BaseFrame& r) { return base->handle(r); });
  return base;
}

void KeypadUpgradeBase::setScript(const Script& script) {
  std::lock_guard g(m_);
  script_ = script;
}

std::vector<Bytes> KeypadUpgradeBase::frames(std::uint8_t op) {
  std::lock_guard g(m_);
  std::vector<Bytes> out;
  for (const auto& f : received_) {
    BaseFrame b;
    std::copy(f.begin(), f.end(), b.data.begin());
    b.length = static_cast<std::int32_t>(f.size());
    if (b.p(3) == op) out.push_back(f);
  }
  return out;
}

std::vector<int> KeypadUpgradeBase::actions() {
  std::vector<int> out;
  for (const auto& f : frames(1)) out.push_back(f[10]);
  return out;
}

Bytes KeypadUpgradeBase::image() {
  std::lock_guard g(m_);
  Bytes out;
  for (const auto& [offset, bytes] : packs_) {
    if (out.size() < offset + bytes.size()) out.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return out;
}

Bytes KeypadUpgradeBase::status(int value, const Bytes& failed) {
  Bytes data = {6, 0, 0, static_cast<std::uint8_t>(value)};
  data.insert(data.end(), failed.begin(), failed.end());
  return answerFrame(0xE1, static_cast<std::uint8_t>(sim_.baseId.load()), kUpgradeSubType, data);
}

std::vector<Bytes> KeypadUpgradeBase::handle(const BaseFrame& r) {
  std::lock_guard g(m_);
  received_.push_back(received(r));
  const auto id = static_cast<std::uint8_t>(sim_.baseId.load());
  auto answer = [&](std::uint8_t op, std::uint8_t p6 = 0) {
    return answerFrame(0xE1, id, kUpgradeSubType, {op, 0, 0, p6});
  };
  const int pageIndex = r.p(5) << 8 | r.p(6);
  switch (r.p(3)) {
    case 2:
      if (!script_.answerKeyList) return {};
      return {answer(2)};
    case 1: {
      const int action = r.p(6);
      std::vector<Bytes> out;
      if (action == 1) {
        if (script_.enterStatus < 0) return {};
        out.push_back(answer(1, static_cast<std::uint8_t>(script_.enterStatus)));
        if (!script_.k7)
          for (const auto& f : script_.enterFailures) out.push_back(status(2, f));
        if (script_.keypadsReady && script_.enterStatus == 1) out.push_back(status(1));
        return out;
      }
      out.push_back(answer(1));
      if (action != 0) return out;
      if (script_.k7) {
        const int count =
            script_.announcedResults >= 0 ? script_.announcedResults : static_cast<int>(script_.results.size());
        Bytes data = {6, 0, 0, static_cast<std::uint8_t>(count)};
        for (const auto& [sn, result] : script_.results)
          data.insert(data.end(), {static_cast<std::uint8_t>(sn >> 24), static_cast<std::uint8_t>(sn >> 16),
                                   static_cast<std::uint8_t>(sn >> 8), static_cast<std::uint8_t>(sn),
                                   static_cast<std::uint8_t>(result)});
        out.push_back(answerFrame(0xE1, id, kUpgradeSubType, data));
        return out;
      }
      if (script_.finalStatus >= 0) {
        out.push_back(status(script_.finalStatus));
        for (const auto& c : std::exchange(script_.confirmations, {})) sim_.queueReport(c);
      }
      return out;
    }
    case 4:
      if (script_.k7) {
        const int number = pageIndex * 8 + r.p(7);
        packs_[static_cast<std::size_t>(number) * 32] = payloadBytes(r, 8, 32);
        if (script_.unacknowledgedPacks.count(number)) return {};
        std::vector<Bytes> out = {answer(4)};
        if (r.p(7) == 7) out.push_back(status(1));
        return out;
      }
      if (r.longForm()) {
        packs_[static_cast<std::size_t>(pageIndex) * 4096 + r.p(7) * 256u] = payloadBytes(r, 8, 256);
      } else {
        packs_[static_cast<std::size_t>(pageIndex) * 256 + r.p(7) * 16u] = payloadBytes(r, 8, 16);
      }
      lastPage_ = pageIndex;  // the page the next page end closes
      return {};
    case 5: {
      std::vector<Bytes> out;
      auto failures = script_.pageFailures.find(lastPage_);
      if (failures != script_.pageFailures.end())
        for (const auto& f : failures->second) out.push_back(status(2, f));
      if (!script_.refusedPages.count(lastPage_) && !script_.silentPages.count(lastPage_)) out.push_back(status(1));
      return out;
    }
    default:
      return {};
  }
}

std::shared_ptr<BootLoaderBase> BootLoaderBase::serveOn(BaseStationSim& sim, Script script) {
  std::shared_ptr<BootLoaderBase> base(new BootLoaderBase(sim, std::move(script)));
  for (std::uint8_t cmd : {0x78, 0x79}) sim.onCommand(cmd, [base](const BaseFrame& r) { return base->handle(r); });
  return base;
}

std::vector<Bytes> BootLoaderBase::frames(std::uint8_t op) {
  std::lock_guard g(m_);
  std::vector<Bytes> out;
  for (const auto& f : received_)
    if (f.size() > 5 && f[5] == op) out.push_back(f);
  return out;
}

Bytes BootLoaderBase::image() {
  std::lock_guard g(m_);
  Bytes out;
  for (const auto& [number, bytes] : packets_) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::vector<Bytes> BootLoaderBase::handle(const BaseFrame& r) {
  std::lock_guard g(m_);
  received_.push_back(received(r));
  const auto answerCommand = static_cast<std::uint8_t>(r.p(0) | 0x80);
  // Answers carry the operation in payload byte 1, then their own bytes from byte 2.
  auto answer = [&](std::uint8_t op, const Bytes& fromP2) {
    Bytes rest(fromP2.begin() + (fromP2.empty() ? 0 : 1), fromP2.end());
    return answerFrame(answerCommand, op, fromP2.empty() ? 0 : fromP2[0], rest);
  };
  switch (r.p(1)) {
    case 1:
      if (!script_.answerEnter) return {};
      return {answer(script_.secondStep ? 2 : 1, {})};
    case 2:
      return {answer(3, {})};
    case 3:
      if (!script_.answerErase) return {};
      return {answer(3, {})};
    case 4: {
      const int n = r.p(2) << 8 | r.p(3);
      packets_[n] = payloadBytes(r, 4, 32);
      if (n == script_.failPacket) return {};
      const int acked = script_.wrongNumberOnce.erase(n) ? n - 1 : n;
      return {answer(4, {static_cast<std::uint8_t>(acked >> 8), static_cast<std::uint8_t>(acked), 1})};
    }
    case 6: {
      if (script_.fileStatus < 0) return {};
      if (r.p(2) == 1)
        for (int percent : std::exchange(script_.progress, {}))
          sim_.inject(answer(7, {static_cast<std::uint8_t>(percent), 3, 0x01, 0x02}));
      // A file the SDK says is incomplete is not taken.
      return {answer(6, {static_cast<std::uint8_t>(r.p(2) == 1 ? script_.fileStatus : 0)})};
    }
    case 5:
      if (!script_.answerExit) return {};
      return {answer(5, {})};
    default:
      return {};
  }
}

}  // namespace keypad::sim
