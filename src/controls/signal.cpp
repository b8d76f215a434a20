// Signal: the handler list and connection handles (see signal.h).
#include "controls/signal.h"

#include <algorithm>

namespace pelmora::controls {

namespace signal_detail {

SlotList::~SlotList() { Clear(); }

void SlotList::Append(std::shared_ptr<SlotState> slot) {
  Compact();
  slots_.push_back(std::move(slot));
}

void SlotList::Prepend(std::shared_ptr<SlotState> slot) {
  Compact();
  slots_.insert(slots_.begin(), std::move(slot));
}

void SlotList::Clear() {
  // A round in progress holds its own snapshot: marking the handlers is what stops it.
  for (const auto& slot : slots_) slot->connected = false;
  slots_.clear();
}

bool SlotList::empty() const {
  return std::none_of(slots_.begin(), slots_.end(),
                      [](const auto& slot) { return slot->connected; });
}

std::vector<std::shared_ptr<SlotState>> SlotList::Snapshot() const {
  Compact();
  return slots_;
}

void SlotList::Compact() const {
  std::erase_if(slots_, [](const auto& slot) { return !slot->connected; });
}

}  // namespace signal_detail

void Connection::Disconnect() {
  if (auto slot = slot_.lock()) slot->connected = false;
  slot_.reset();
}

bool Connection::connected() const {
  auto slot = slot_.lock();
  return slot != nullptr && slot->connected;
}

}  // namespace pelmora::controls
