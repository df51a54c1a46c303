#pragma once
// The car: a body on four (or more) raycast wheels. Before every internal physics sub-step
// each wheel looks for the ground below its mount, pushes the chassis up with its spring and
// damper and pushes it along and across with its tyre (Tyre.h: a peak and a fall-off, one
// friction circle for driving, braking and cornering). Every frame the controller places the
// wheel models and their brake disks. The sub-step's work is in VehicleDynamics.cpp.
//
// What keeps it drivable:
//   steering          the input eases towards the stick or key (a key reaches full lock in
//                     steerRampTime and lets go faster); full lock shrinks with speed to the
//                     angle that uses the front tyres' grip, so a hard input corners at the
//                     limit rather than past it; towards a slide it reaches past the way the
//                     front is going, so counter-steer can catch it
//   slides            yaw is damped while the car is nearly straight (further out once the
//                     wheel is let go), so a twitch settles and a let-go slide ends; past that
//                     a slide is the tyres' own, held by counter-steer and throttle. A rear-drive
//                     car is provoked by the handbrake or by a sharp lift at the limit: the
//                     damping and traction control then stand aside until the slide is a drift.
//                     A slide the wheel still steers into well out is gathered as if let go
//   drive and brakes  the drive never asks more of the driven tyres than they have left beside
//                     cornering (traction control, tractionControl of it with the engine as
//                     built, all of it once the turbo has added a quarter); in a slide it
//                     steps aside and the throttle breaks the driven wheels loose; the
//                     anti-lock brake keeps each tyre just under its peak
//   pedals            DrivePedals: the brake holds a stopped car; reverse only from a standstill
//
// Known weak points of raycast wheels and how this one deals with them:
//   creeping and shaking at rest   a stopped car with no drive holds itself on its tyres,
//                                  allowing for the pull of gravity in the coming sub-step,
//                                  and sleeps; small sideways speeds are cancelled outright
//   steps and kerbs                a ray sees a kerb's top at once; the contact rises as a
//                                  tyre of the wheel's radius would roll up it, into a spring
//                                  with progressive bump stops; faces too steep to stand on
//                                  push along the car's up, not sideways
//   tunnelling at speed            the chassis sweeps its motion (continuous collision) and
//                                  the wheels run at the world's sub-step rate
//   bumps on triangle seams        the physics smooths contact normals on mesh edges
#include <array>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsAction.h"
#include "platform/vehicle/DrivePedals.h"
#include "platform/vehicle/WheelCollider.h"

namespace vx {

class RigidBody;
class VehicleCamera;

enum class DriveType { FrontWheels = 0, RearWheels = 1, AllWheels = 2 };
template <>
struct EnumNames<DriveType> {
  static constexpr std::array<std::string_view, 3> names{"FrontWheels", "RearWheels", "AllWheels"};
};

class VehicleController : public Component, public PhysicsAction {
 public:
  std::vector<WheelCollider*> wheelColliders;
  // The visible wheels the package turns; the same objects as the colliders' wheel models.
  Transform* frontLeftWheelTransform = nullptr;
  Transform* frontRightWheelTransform = nullptr;
  Transform* rearLeftWheelTransform = nullptr;
  Transform* rearRightWheelTransform = nullptr;

  float maximumSpeed = 240;       // km/h
  float initialMaximumSpeed = 0;  // km/h as built; 0 takes maximumSpeed when the car is made
  float engineTorque = 3000;      // newton metres at the driven wheels together
  float initialEngineTorque = 0;  // as built; 0 takes engineTorque when the car is made
  float brakeTorque = 6000;       // newton metres over all wheels
  float handbrakeTorque = 4000;   // newton metres over the rear wheels
  DriveType driveType = DriveType::RearWheels;
  float brakeBalance = 0.6f;      // the front wheels' share of the brake
  float maxSteerAngle = 34;       // degrees, at walking pace
  float steerRampTime = 0.25f;    // seconds a key takes to turn the wheel to full lock
  float steerReturnTime = 0.12f;  // and to let it come back to the middle
  // Share of the front tyres' peak slip angle that full lock adds at speed to the angle the
  // car's path needs at the front tyres' grip.
  float steerSlipShare = 0.6f;
  float tractionControl = 0.85f;  // share of the driven tyres' grip the drive may use, as built
  float engineBraking = 0.1f;     // share of the full drive that holds the car back off throttle
  // Per second: how fast yaw beyond what the front wheels ask for is taken out while the car
  // runs nearly straight.
  float yawDamping = 5;
  float reverseSpeed = 40;  // km/h
  float airDrag = 0.34f;    // newtons per (m/s)^2
  float downforce = 0.5f;   // newtons per (m/s)^2, pressing the car down
  float rollingResistance = 0.012f;
  float antiRoll = 9000;  // newtons per metre of difference across an axle
  // How much of the tyres' pull tips the body (0 none .. 1 all of it, as on a real car):
  // across, it rolls the body in a corner; along, it pitches it under braking and drive.
  float rollInfluence = 1;
  float pitchInfluence = 1;

  // Inputs, 0..1 (steering -1..1, negative to the left). They come from the engine's input
  // each frame unless externalInput is set, in which case whoever drives the car sets them.
  float throttleInput = 0;
  float brakeInput = 0;
  float steerInput = 0;
  float handbrakeInput = 0;
  bool externalInput = false;

  // Off until the game starts it: a car on show in the garage does not drive off.
  bool engineRunning = false;
  // Set while the car rests with its body asleep; the controller then leaves the wheel models
  // alone. Clearing it makes the next frame place wheels and disks again.
  bool sleeping = false;
  VehicleCamera* carCamera = nullptr;

  // --- read by the game ---
  float speed = 0;         // km/h, along any direction
  float forwardSpeed = 0;  // m/s along the car's heading, negative when reversing

  VehicleController() = default;
  VehicleController(const VehicleController& o) = default;

  void StartEngine();
  void KillEngine();
  void SetCarCamera(VehicleCamera* camera);
  // Upright one unit above the point, facing its heading, at rest.
  void ResetCarToTransform(const Transform& point);
  void ResetCarToTransform(const Transform* point);  // null: refused with an error line
  void ResetCarToObject(SceneObject* point);
  // Three units up, upright on its heading, at rest.
  void ResetCarBasic();

  float InitialMaximumSpeed() const {
    return initialMaximumSpeed > 0 ? initialMaximumSpeed : maximumSpeed;
  }
  float InitialEngineTorque() const {
    return initialEngineTorque > 0 ? initialEngineTorque : engineTorque;
  }
  // The wheels' angle now for full lock, in degrees: the whole lock at walking pace, less and
  // less as the speed grows.
  float SteerLimit() const;
  // The steering as the car has it now, -1..1: the input eased in and out.
  float steering() const { return steer_; }
  WheelCollider* WheelColliderOf(const Transform* model) const;
  WheelCollider* frontLeftWheelCollider() const;
  bool IsFront(const WheelCollider& w) const;
  bool IsDriven(const WheelCollider& w) const;
  RigidBody* body() const;
  bool reversing() const { return pedals_.reversing(); }

  void OnCreated() override;
  void OnActivated() override;
  void OnDeactivated() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void Substep(PhysicsWorld& world, float dt) override;

  template <class B>
  static void Describe(B& t) {
    t.field("wheelColliders", &VehicleController::wheelColliders)
        .field("frontLeftWheelTransform", &VehicleController::frontLeftWheelTransform)
        .field("frontRightWheelTransform", &VehicleController::frontRightWheelTransform)
        .field("rearLeftWheelTransform", &VehicleController::rearLeftWheelTransform)
        .field("rearRightWheelTransform", &VehicleController::rearRightWheelTransform)
        .field("maximumSpeed", &VehicleController::maximumSpeed)
        .field("initialMaximumSpeed", &VehicleController::initialMaximumSpeed)
        .field("engineTorque", &VehicleController::engineTorque)
        .field("initialEngineTorque", &VehicleController::initialEngineTorque)
        .field("brakeTorque", &VehicleController::brakeTorque)
        .field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .field("driveType", &VehicleController::driveType)
        .field("brakeBalance", &VehicleController::brakeBalance)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("steerRampTime", &VehicleController::steerRampTime)
        .field("steerReturnTime", &VehicleController::steerReturnTime)
        .field("steerSlipShare", &VehicleController::steerSlipShare)
        .field("tractionControl", &VehicleController::tractionControl)
        .field("engineBraking", &VehicleController::engineBraking)
        .field("yawDamping", &VehicleController::yawDamping)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("airDrag", &VehicleController::airDrag)
        .field("downforce", &VehicleController::downforce)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("antiRoll", &VehicleController::antiRoll)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("pitchInfluence", &VehicleController::pitchInfluence)
        .field("externalInput", &VehicleController::externalInput)
        .field("engineRunning", &VehicleController::engineRunning)
        .field("carCamera", &VehicleController::carCamera);
    t.op("StartEngine", &VehicleController::StartEngine);
    t.op("KillEngine", &VehicleController::KillEngine);
    t.op("ResetCarToTransform", &VehicleController::ResetCarToObject);
    t.op("ResetCarBasic", &VehicleController::ResetCarBasic);
  }

 private:
  void ReadInput();
  void UpdateMounts();
  void PlaceWheels(float dt);
  bool WantsToMove() const;
  void Steer(float dt, float frontSlip);

  // Found again by every copy: a copied car must never drive the original's body.
  struct BodyRef {
    RigidBody* p = nullptr;
    BodyRef() = default;
    BodyRef(const BodyRef&) {}
    BodyRef& operator=(const BodyRef&) { return *this; }
  };
  mutable BodyRef body_;
  // One sub-step's view of each wheel, kept to save an allocation per sub-step.
  struct WheelWork {
    WheelCollider* w;
    Vec3 mount, point, normal;
    Vec3 groundVelocity;  // of whatever the tyre stands on
    float load;
    bool front, driven;
  };
  std::vector<WheelWork> work_;
  DrivePedals pedals_;
  float steer_ = 0;        // the eased input, -1..1
  float steerAngle_ = 0;   // degrees, of the front wheels
  float placedSteer_ = 0;  // the angle the wheel models were last placed at
  float wheelbase_ = 2.7f;
  float frontAxle_ = 1.4f;  // ahead of the car's origin
  float frontGrip_ = 1;     // the front tyres' sideways grip, for the steering limit
  float slipAngle_ = 0;     // of the body, radians, in the last sub-step (for the yaw damping)
  float throttleHigh_ = 0;  // the throttle's recent high, to tell a sharp lift
  float liftedFor_ = -1;    // seconds since a sharp lift, while the throttle stays down
  float rearLateral_ = 0;   // share of their grip the rear tyres use sideways, last sub-step
  bool provoked_ = false;   // a sharp lift at the limit asked for a slide
  float provokedFor_ = 0;   // seconds since
  bool caught_ = false;     // a slide the driver steers into, gathered by the car
  bool flip_ = false;
};

}  // namespace vx
