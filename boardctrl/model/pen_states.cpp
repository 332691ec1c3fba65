#include "boardctrl/model/pen_states.h"

#include "base/point_f_list.h"
#include "boardctrl/model/art_pen_metas.h"
#include "platform/assert.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

TPenCreation::TPenCreation() : lastAddRegion(gp::Region::empty()) {}

TPenCreation::~TPenCreation() = default;

TPenStates::TPenStates() = default;

TPenStates::~TPenStates() = default;

TRuvoDesignData& TPenStates::DesignData(int penId) {
  if (TRuvoDesignData* data = designs_.FindByPenId(penId)) return *data;
  return designs_.AddItem(penId);
}

TRuvoDesignData& TPenStates::DesignDataOfPen(int penId) {
  TRuvoDesignData* data = designs_.FindByPenId(penId);
  return data ? *data : designs_.Current();
}

TPenCreation& TPenStates::Creation(int penId) { return creations_.try_emplace(penId).first->second; }

const TPenCreation* TPenStates::FindCreation(int penId) const {
  const auto found = creations_.find(penId);
  return found != creations_.end() ? &found->second : nullptr;
}

TPenStates& TPenStates::Of(const TMouseRecord& mouse) {
  ZORV_ASSERT(mouse.Pens != nullptr, "a creation event names the board whose pens create");
  return *mouse.Pens;
}

}  // namespace boardctrl
