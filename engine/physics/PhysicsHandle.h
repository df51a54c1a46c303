#pragma once
// The link from a component to its record in the physics world. Copies of a component never
// share the original's record: a copy starts outside the world.

namespace vx::physics {

struct Participant;

class Handle {
 public:
  Handle() = default;
  Handle(const Handle&) {}
  Handle& operator=(const Handle&) { return *this; }
  Participant* get() const { return p_; }
  void set(Participant* p) { p_ = p; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  Participant* p_ = nullptr;
};

}  // namespace vx::physics
