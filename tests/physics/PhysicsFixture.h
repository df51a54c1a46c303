/*
 * Gives each physics test its own engine, world and journal, so nothing carries over from one to
 * the next. Tests place objects through the helpers, let time pass with Run, and read the outcome
 * from the bodies, from a probe's `last` or from the lines of the journal.
 */
#pragma once
// A headless engine with its physics world, a ground slab and a component that writes down
// every contact call it gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

// Writes "<own name> enter|exit|hit <other name>" into a shared journal.
struct ContactProbe : Component {
  // While null, hits still reach `last` but no line is written.
  std::vector<std::string>* journal = nullptr;
  Collision last;
  void Note(const std::string& what, const SceneObject& other) {
    if (journal) journal->push_back(object().name() + " " + what + " " + other.name());
  }
  void OnTriggerEntered(SceneObject& other) override { Note("enter", other); }
  void OnTriggerExited(SceneObject& other) override { Note("exit", other); }
  void OnCollided(const Collision& c) override {
    last = c;
    Note("hit", *c.other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    root_ = test::FreshTempDir("vx-physics-test");
    std::filesystem::create_directories(root_ / "Resources");
    engine_ = std::make_unique<Engine>(EngineOptions{root_, root_ / "data", nullptr});
  }
  ~PhysicsTest() override {
    // Probes point at journal_, which as the last member would be destroyed before engine_; so the
    // engine is ended here, and before its folder is removed.
    engine_.reset();
    std::filesystem::remove_all(root_);
  }

  Engine& engine() { return *engine_; }
  // Looked up on each call, so it stays right when a test replaces engine_.
  PhysicsWorld& world() { return *PhysicsWorld::Of(*engine_); }
  void Run(float seconds, float dt = 0.02f) { engine_->Run(seconds, dt); }

  SceneObject& Ground(float top = 0) {
    auto& g = engine().CreateObject("Ground");
    // The slab is 1 thick and placed by its centre: top 0 makes it span -1 to 0.
    g.transform().SetPosition({0, top - 0.5f, 0});
    g.Add<BoxCollider>().size = {200, 1, 200};
    return g;
  }
  template <class Shape = BoxCollider>
  Shape& Add(SceneObject& o) {
    return o.Add<Shape>();
  }
  // A dynamic box of `size` at `pos`.
  RigidBody& Box(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, float mass = 1) {
    auto& o = engine().CreateObject(name);
    o.transform().SetPosition(pos);
    o.Add<BoxCollider>().size = size;
    auto& rb = o.Add<RigidBody>();
    rb.mass = mass;
    return rb;
  }
  ContactProbe& Probe(SceneObject& o) {
    auto& p = o.Add<ContactProbe>();
    p.journal = &journal_;
    return p;
  }

  std::filesystem::path root_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> journal_;
};

}  // namespace vx::test
