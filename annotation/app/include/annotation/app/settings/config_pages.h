#pragma once
// The pages of the settings dialog, each made over the dialog's sheets. A new page is one more
// maker in ConfigPageMakers; the dialog's frame does not change.

#include <functional>
#include <memory>
#include <vector>

#include "annotation/app/settings/config_form.h"

namespace annotation {

using TConfigPageMaker = std::function<std::unique_ptr<TConfigPage>(TConfigForm&)>;

// In the order LoadControls fills them.
const std::vector<TConfigPageMaker>& ConfigPageMakers();

}  // namespace annotation
