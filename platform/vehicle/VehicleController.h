#pragma once
// The car: a body on four (or more) raycast wheels. Before every internal physics sub-step
// each wheel looks for the ground below its mount, pushes the chassis up with its spring and
// damper and pushes it along and across with its tyre, within the tyre's grip. Every frame the
// controller places the wheel models and their brake disks.
//
// Known weak points of raycast wheels and how this one deals with them:
//   creeping and shaking at rest   a stopped car with no throttle holds itself with its brakes
//                                  and sleeps; small sideways speeds are cancelled outright
//   sliding on gentle slopes       the same hold, within the tyres' grip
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
  float brakeTorque = 6000;       // newton metres over all wheels
  float handbrakeTorque = 4000;   // newton metres over the rear wheels
  DriveType driveType = DriveType::RearWheels;
  float brakeBalance = 0.6f;      // the front wheels' share of the brake
  float maxSteerAngle = 34;       // degrees, at walking pace
  float highSpeedSteerAngle = 7;  // degrees, at the maximum speed
  float steerSpeed = 160;         // degrees per second the wheels turn
  float reverseSpeed = 40;        // km/h
  float airDrag = 0.34f;          // newtons per (m/s)^2
  float downforce = 1.2f;         // newtons per (m/s)^2, pressing the car down
  float rollingResistance = 0.012f;
  float antiRoll = 9000;        // newtons per metre of difference across an axle
  float rollInfluence = 0.25f;  // how much of the tyres' pull tips the body (0..1)
  float handbrakeGrip = 0.4f;   // the rear tyres' sideways grip with the handbrake pulled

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
  WheelCollider* WheelColliderOf(const Transform* model) const;
  WheelCollider* frontLeftWheelCollider() const;
  bool IsFront(const WheelCollider& w) const;
  bool IsDriven(const WheelCollider& w) const;
  RigidBody* body() const;
  bool reversing() const { return reversing_; }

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
        .field("brakeTorque", &VehicleController::brakeTorque)
        .field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .field("driveType", &VehicleController::driveType)
        .field("brakeBalance", &VehicleController::brakeBalance)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("airDrag", &VehicleController::airDrag)
        .field("downforce", &VehicleController::downforce)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("antiRoll", &VehicleController::antiRoll)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("handbrakeGrip", &VehicleController::handbrakeGrip)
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
  float SteerLimit() const;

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
    float hitDistance;
    float load;
    bool front, driven;
  };
  std::vector<WheelWork> work_;
  bool reversing_ = false;
  float steerAngle_ = 0;
  bool flip_ = false;
};

}  // namespace vx
