#pragma once
// The reader's table of objects by id. Ids are usually 1, 2, 3...: those index a flat table,
// others (any positive int32 is allowed) go to a map, so a huge id costs no memory.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vx::nrbf {

// The objects the reader builds. Every slot of every shape points to a kind further down this
// list, so once each reference lands on the kind its slot expects, the graph has no cycle and
// inline nesting is at most six records deep.
enum class Kind : std::uint8_t { Bank, CarList, CarArray, Car, BoolList, BoolArray, String };

struct Entry {
  Kind kind;
  std::uint32_t index;  // into the reader's store of that kind
};

class ObjectTable {
 public:
  // False when the id is taken.
  bool Insert(std::int32_t id, Entry entry);
  const Entry* Find(std::int32_t id) const;

 private:
  static constexpr std::int32_t kDense = 1 << 16;

  struct Slot {
    bool used = false;
    Entry entry{};
  };
  std::vector<Slot> dense_;
  std::unordered_map<std::int32_t, Entry> sparse_;
};

}  // namespace vx::nrbf
