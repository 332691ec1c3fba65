#include "boardctrl/model/load_limits.h"

namespace boardctrl {

namespace {

thread_local TLoadLimits* current = nullptr;

}  // namespace

TLoadLimits::TLoadLimits(std::size_t maxPages, std::size_t maxContainers, std::size_t maxRecords)
    : outermost_(current == nullptr), maxPages_(maxPages), maxContainers_(maxContainers), maxRecords_(maxRecords) {
  if (outermost_) current = this;
}

TLoadLimits::~TLoadLimits() {
  if (outermost_) current = nullptr;
}

void TLoadLimits::CountPage() {
  if (current && ++current->pages_ > current->maxPages_) throw ELoadLimitError("the document holds too many pages");
}

void TLoadLimits::CountContainer() {
  if (current && ++current->containers_ > current->maxContainers_)
    throw ELoadLimitError("the document holds too many objects");
}

void TLoadLimits::CountRecord() {
  if (current && ++current->records_ > current->maxRecords_)
    throw ELoadLimitError("the document's history holds too many records");
}

bool TLoadLimits::MadeUpGUIDs() const { return (outermost_ ? this : current)->madeUpGUIDs_; }

void TLoadLimits::NoteMadeUpGUID() {
  if (current) current->madeUpGUIDs_ = true;
}

}  // namespace boardctrl
