#pragma once
// A service that hooks into the frame: input, physics, animation, audio and the like.
namespace vx {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before anything else of the frame (input, pending completions of background work).
  virtual void BeginFrame(Engine&) {}
  // After the components' physics-step calls, once per fixed step.
  virtual void PhysicsStep(Engine&, float /*step*/) {}
  // Once per frame after its fixed steps (none or several): `blend` (0..1) is how far the
  // frame's time has gone from the last step towards the next, for showing poses between them.
  virtual void PhysicsStepsDone(Engine&, float /*blend*/) {}
  // After the after-frame calls, before deferred destruction.
  virtual void EndFrame(Engine&) {}
};

}  // namespace vx
