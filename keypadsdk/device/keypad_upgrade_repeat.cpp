// The repeated keypad firmware update (keyMode 100): up to four transfers, each to the keypads
// that have not confirmed their new firmware yet. Confirmations arrive as keypad reports,
// which the receive thread parses between the transfers (markUpgradeConfirmed).
#include <algorithm>

#include "keypad_upgrade.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {
constexpr int kAttempts = 4;
constexpr int kWaitSteps = 150;
}  // namespace

int KeypadUpgrade::repeatedKeypadFirmwareUpdate() {
  // SNs as the keypads' reports and failure statuses write them (ten digits), so "12" in the
  // list is confirmed or failed by keypad 0000000012.
  std::vector<std::string> all = splitComma(in_.keys);
  for (auto& sn : all) sn = upgradeKeyIdentity(kDecimalKeyMode, sn);
  const std::size_t n = all.size();
  d_.keypadUpgrades.setPending(all);
  std::vector<std::string> attemptList = all;
  attemptsLeft_ = kAttempts;
  const int stepMs = sdkConfig().keypadUpgradeInterval;
  if (attemptList.empty()) d_.printLog("upgrade key array size is 0, quit...");
  while (!attemptList.empty() && !d_.bStopTask) {
    std::set<std::string> failed;
    d_.printLog("upgrade keypads, count times=%d, keypads size=%d", attemptsLeft_, static_cast<int>(attemptList.size()));
    bool baseSilent = false;
    switch (transfer(Way::Attempt, attemptList, failed)) {
      case End::FileError:
      case End::Disconnected:
        return 0;
      case End::TimedOut:
        baseSilent = true;  // no later attempt would be heard either: report the end
        break;
      case End::KeyListUnanswered:
        failed.insert(attemptList.begin(), attemptList.end());
        d_.printLog("keypda upgrade send keypads failed, try again..., times=%d, keyAry size=%d, aryFail size=%d",
                    attemptsLeft_, static_cast<int>(attemptList.size()), static_cast<int>(failed.size()));
        break;
      case End::FinalWaitOver:
        if (d_.needStopDownload || d_.bStopTask) attemptsLeft_ = 0;
        break;
      default:
        break;
    }
    if (baseSilent) break;
    // Between the transfers the keypads confirm; none will when all of them failed.
    const bool allFailed = std::all_of(attemptList.begin(), attemptList.end(),
                                       [&](const std::string& sn) { return failed.count(sn) != 0; });
    if (allFailed) {
      for (int step = 0; step < kWaitSteps && !d_.needStopDownload && !d_.bStopTask; ++step) platform::sleepMs(stepMs);
    } else {
      for (int step = 0; step < kWaitSteps && !d_.needStopDownload && !d_.bStopTask &&
                         d_.keypadUpgrades.finishedUpgradeCount() != n;
           ++step)
        platform::sleepMs(stepMs);
      const std::size_t finished = d_.keypadUpgrades.finishedUpgradeCount();
      d_.fireHDParamEvent(0, 55,
                          d_.keypadUpgrades.pendingUpgradeSns().empty()
                              ? std::string("100")
                              : std::to_string(static_cast<int>(static_cast<double>(finished) * 100.0 /
                                                                static_cast<double>(n))));
    }
    if (d_.needStopDownload || d_.bStopTask) break;
    attemptList = d_.keypadUpgrades.pendingUpgradeSns();
    d_.printLog("next upgrade....\n");
    --attemptsLeft_;
    if (attemptList.empty()) d_.printLog("upgrade key array size is 0, quit...");
    if (attemptsLeft_ <= 0) break;
  }
  const auto finished = d_.keypadUpgrades.finishedUpgradeSns();
  for (const auto& sn : finished) {
    d_.printLog("upgrad done, upgrade ok sn=%s", sn.c_str());
    d_.fireKeypadParamEvent(d_.baseId, 0xFFFF, sn, 56, "OK");
  }
  if (d_.needStopDownload) baseEvent(54, "STOPED");
  else baseEvent(54, finished.size() == n ? "OK" : "DONE");
  return 1;
}

}  // namespace keypad
