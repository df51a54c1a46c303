/*
 * Lets engine tests write content files, step an engine by hand and compare the exact order of
 * component calls. The test types are registered by name before a test body runs, so the files can
 * use them, and their Describe functions tie file keys to members. Probes added through the
 * fixture write into one journal that belongs to it, so calls on several objects appear in a
 * single sequence.
 */
#pragma once
// A headless engine over a scratch content folder, with a component that records its calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

// Records every lifecycle call as "<name>:<call>" into a shared journal.
struct Probe : Component {
  // Not owned. While it is null the probe records nothing, which is how probes built from content
  // files start out.
  std::vector<std::string>* journal = nullptr;
  std::string label;
  SceneObject* other = nullptr;
  Probe* peer = nullptr;
  int value = 0;
  // Not zero, so a test can tell a field left at its starting value from one that was cleared.
  float speed = 1.5f;
  std::vector<int> numbers;

  void Note(const char* call) {
    if (journal) journal->push_back(label + ":" + call);
  }
  void OnCreated() override { Note("created"); }
  void OnActivated() override { Note("activated"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnPhysicsStep() override { Note("physics"); }
  void OnAfterFrame() override { Note("after"); }
  void OnDeactivated() override { Note("deactivated"); }
  void OnDestroyed() override { Note("destroyed"); }
  void SetValue(int v) { value = v; }
  void Bump() { ++value; }

  template <class B>
  static void Describe(B& t) {
    // These strings are the keys content files use. The journal is not among them, so it has to be
    // set from code.
    t.field("label", &Probe::label)
        .field("other", &Probe::other)
        .field("peer", &Probe::peer)
        .field("value", &Probe::value)
        .field("speed", &Probe::speed)
        .field("numbers", &Probe::numbers);
    // Makes the method callable by this name through SceneObject::Call.
    t.op("SetValue", &Probe::SetValue);
    t.op("Bump", &Probe::Bump);
  }
};

struct Note : Asset {
  std::string text;
  int count = 3;
  template <class B>
  static void Describe(B& t) {
    t.field("text", &Note::text).field("count", &Note::count);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    root_ = test::FreshTempDir("vx-engine-test");
    std::filesystem::create_directories(root_ / "Resources");
    std::filesystem::create_directories(root_ / "Scenes");
    engine_ = std::make_unique<Engine>(EngineOptions{root_, root_ / "data", nullptr});
    engine_->types().AddComponent<Probe>("Probe");
    engine_->types().AddAsset<Note>("Note");
  }
  ~EngineTest() override {
    // The engine goes first, while the journal and folder still exist. Left to member order,
    // journal_ would be destroyed before engine_, and a probe called during shutdown would write
    // into a dead vector.
    engine_.reset();
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    // Missing parent folders are made on the way, so a test can write "Resources/Notes/sub/b.json"
    // directly. The temporary stream closes at the end of its statement, so the text is on disk
    // before the next load.
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Set up before it is added, so a live object's creation call is recorded too.
  Probe& AddProbe(SceneObject& o, const std::string& label) {
    auto p = std::make_unique<Probe>();
    p->label = label;
    p->journal = &journal_;
    return static_cast<Probe&>(o.Add(std::move(p), Component::CallsOf<Probe>()));
  }
  void Frame(float dt = 0.02f) { engine_->Step(dt); }
  Engine& engine() { return *engine_; }

  std::filesystem::path root_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> journal_;
};

}  // namespace vx::test
