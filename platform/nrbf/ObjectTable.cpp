/*
 * Both methods apply the same range test, so an id is looked for in the store that took it.
 */
#include "platform/nrbf/ObjectTable.h"

namespace vx::nrbf {

bool ObjectTable::Insert(std::int32_t id, Entry entry) {
  if (id <= 0 || id >= kDense) return sparse_.try_emplace(id, entry).second;
  const auto at = static_cast<std::size_t>(id);
  // Id 5 with 4 slots grows the table to 8. Growing moves the slots, so pointers from Find end
  // here.
  if (at >= dense_.size()) dense_.resize(std::max(at + 1, dense_.size() * 2));
  if (dense_[at].used) return false;
  dense_[at] = {true, entry};
  return true;
}

const Entry* ObjectTable::Find(std::int32_t id) const {
  if (id <= 0 || id >= kDense) {
    auto found = sparse_.find(id);
    return found == sparse_.end() ? nullptr : &found->second;
  }
  const auto at = static_cast<std::size_t>(id);
  return at < dense_.size() && dense_[at].used ? &dense_[at].entry : nullptr;
}

}  // namespace vx::nrbf
