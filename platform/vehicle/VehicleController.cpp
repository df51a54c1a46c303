/*
 * Handles a car's setup, its resets, its driver input and the placing of its wheels. OnFrame reads
 * the axes into the input fields, then places the wheel models from the mounts, steer angles and
 * compression held in the wheel colliders. UpdateMounts measures those mounts on activation and
 * again in each physics step. The `sleeping` flag lets a parked car skip the placing until a pedal
 * is used or its steer angle changes, so a reset has to clear it.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/VehicleCamera.h"

namespace vx {
namespace {
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

// ------------------------------------------------------------------ setup

RigidBody* VehicleController::body() const {
  // A lookup that finds nothing is tried again on the next call.
  if (!body_.p) body_.p = Get<RigidBody>();
  return body_.p;
}

void VehicleController::OnCreated() {
  if (initialMaximumSpeed <= 0) initialMaximumSpeed = maximumSpeed;
  if (initialEngineTorque <= 0) initialEngineTorque = engineTorque;
  if (!body()) {
    // A car without a body cannot drive; give it one rather than fail.
    log().Error("VehicleController on \"" + object().name() + "\" has no RigidBody; one added");
    auto& rb = object().Add<RigidBody>();
    rb.mass = 1400;
    body_.p = &rb;
  }
  // The loops in UpdateMounts, PlaceWheels and the resets use the wheels without a null test.
  std::erase(wheelColliders, nullptr);
}

void VehicleController::OnActivated() {
  // The mounts, wheelbase and front grip are measured before the car is added to the physics
  // world's actions.
  UpdateMounts();
  if (auto* w = PhysicsWorld::Of(engine())) w->AddAction(*this);
}

void VehicleController::OnDeactivated() {
  if (auto* w = PhysicsWorld::Of(engine())) w->RemoveAction(*this);
}

WheelCollider* VehicleController::WheelColliderOf(const Transform* model) const {
  // A null model would otherwise match the first wheel that has no wheelModel.
  if (!model) return nullptr;
  for (WheelCollider* w : wheelColliders)
    if (w && w->wheelModel == model) return w;
  return nullptr;
}

WheelCollider* VehicleController::frontLeftWheelCollider() const {
  if (WheelCollider* w = WheelColliderOf(frontLeftWheelTransform)) return w;
  return wheelColliders.empty() ? nullptr : wheelColliders.front();
}

bool VehicleController::IsFront(const WheelCollider& w) const {
  if (w.wheelModel &&
      (w.wheelModel == frontLeftWheelTransform || w.wheelModel == frontRightWheelTransform))
    return true;
  if (w.wheelModel &&
      (w.wheelModel == rearLeftWheelTransform || w.wheelModel == rearRightWheelTransform))
    return false;
  // Without models to tell: the first half of the list is the front.
  auto it = std::find(wheelColliders.begin(), wheelColliders.end(), &w);
  // Of four wheels, places 0 and 1 are front, since 1 * 2 < 4 but 2 * 2 is not. Of three, the
  // middle one counts as front; a wheel not in the list counts as rear.
  return static_cast<std::size_t>(it - wheelColliders.begin()) * 2 < wheelColliders.size();
}

bool VehicleController::IsDriven(const WheelCollider& w) const {
  switch (driveType) {
    case DriveType::FrontWheels:
      return IsFront(w);
    case DriveType::RearWheels:
      return !IsFront(w);
    case DriveType::AllWheels:
      return true;
  }
  return true;
}

// ------------------------------------------------------------------ operations

void VehicleController::StartEngine() { engineRunning = true; }

void VehicleController::KillEngine() {
  // ReadInput may fill throttleInput again on the next frame; it is this flag that keeps
  // WantsToMove false.
  engineRunning = false;
  throttleInput = 0;
}

void VehicleController::SetCarCamera(VehicleCamera* camera) {
  carCamera = camera;
  if (camera) camera->playerCar = &object();
}

void VehicleController::ResetCarToTransform(const Transform& point) {
  // One metre up and with the heading only, so a tilted point still leaves the car level.
  Vec3 at = point.position() + Vec3{0, 1, 0};
  Quat heading = Quat::Euler(0, point.eulerAngles().y, 0);
  RigidBody* rb = body();
  if (rb) {
    rb->Teleport(at, heading);
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->WakeUp();
  } else {
    transform().SetPosition(at);
    transform().SetRotation(heading);
  }
  steer_ = steerAngle_ = slipAngle_ = throttleHigh_ = 0;
  provoked_ = caught_ = false;
  liftedFor_ = -1;
  pedals_.Reset();
  // While this is set and the steer angle equals the placed one, OnFrame returns early, and the
  // wheel models would stay where the car was.
  sleeping = false;
  for (WheelCollider* w : wheelColliders) {
    w->compression = w->groundLag = 0;
    w->grounded = false;
    w->spinRate = 0;
  }
}

void VehicleController::ResetCarToTransform(const Transform* point) {
  if (!point) {
    log().Error("ResetCarToTransform: no point to put the car at");
    return;
  }
  ResetCarToTransform(*point);
}

void VehicleController::ResetCarToObject(SceneObject* point) {
  ResetCarToTransform(point ? &point->transform() : nullptr);
}

void VehicleController::ResetCarBasic() {
  RigidBody* rb = body();
  Vec3 at = (rb ? rb->position() : transform().position()) + Vec3{0, 3, 0};
  Quat heading = Quat::Euler(0, (rb ? rb->rotation() : transform().rotation()).EulerAngles().y, 0);
  if (rb) {
    rb->Teleport(at, heading);
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->WakeUp();
  }
  steer_ = steerAngle_ = slipAngle_ = throttleHigh_ = 0;
  provoked_ = caught_ = false;
  liftedFor_ = -1;
  sleeping = false;
  for (WheelCollider* w : wheelColliders) {
    w->groundLag = 0;
    w->grounded = false;
  }
}

// ------------------------------------------------------------------ per step and frame

bool VehicleController::WantsToMove() const {
  // The brake counts because it can also back up a stopped car; steering and the handbrake alone
  // do not wake it.
  return engineRunning && (throttleInput > 0 || brakeInput > 0);
}

void VehicleController::ReadInput() {
  if (externalInput) return;
  const Input* in = engine().system<Input>();
  if (!in) return;
  // Keyboard and gamepad always drive; the on-screen controls add to them on a phone.
  DrivingAxes a = in->driving();
  if (const DrivingControls* screen = DrivingControls::Active(engine())) {
    // The stronger pedal wins, but steering adds up: 0.7 and 0.6 clamp to 1, while 0.5 and -0.5
    // cancel out.
    a.throttle = std::max(a.throttle, screen->throttle());
    a.brake = std::max(a.brake, screen->brake());
    a.steering = std::clamp(a.steering + screen->steering(), -1.0f, 1.0f);
    a.handbrake = a.handbrake || screen->handbrake();
  }
  throttleInput = a.throttle;
  brakeInput = a.brake;
  steerInput = a.steering;
  handbrakeInput = a.handbrake ? 1.0f : 0.0f;
}

void VehicleController::OnPhysicsStep() { UpdateMounts(); }

void VehicleController::UpdateMounts() {
  // Mounts in the car's own space, from the authored layout (cheap: a handful of wheels).
  const Transform& car = transform();
  const Vec3 origin = car.position();
  const Quat inverse = car.rotation().Inverse();
  float frontZ = 0, rearZ = 0, grip = 0;
  int fronts = 0, rears = 0;
  for (WheelCollider* w : wheelColliders) {
    w->mountLocal = inverse * (w->transform().position() - origin);
    // Taken once, before PlaceWheels first turns the model; taken later it would include steering
    // and spin.
    if (!w->modelBaseTaken && w->wheelModel) {
      w->modelBase = inverse * w->wheelModel->rotation();
      w->modelBaseTaken = true;
    }
    if (IsFront(*w)) {
      frontZ += w->mountLocal.z;
      grip += w->sidewaysGrip;
      ++fronts;
    } else {
      rearZ += w->mountLocal.z;
      ++rears;
    }
  }
  // Both axles are needed, or an average would divide by zero; with one missing, the earlier
  // values stay. Front wheels at z = 1.3 and rear ones at -1.4 give a wheelbase of 2.7.
  if (fronts && rears) {
    wheelbase_ =
        std::max(0.5f, frontZ / static_cast<float>(fronts) - rearZ / static_cast<float>(rears));
    frontGrip_ = grip / static_cast<float>(fronts);
  }
}

void VehicleController::OnFrame() {
  ReadInput();
  RigidBody* rb = body();
  if (sleeping) {
    // A parked car still turns its wheels for a driver steering it.
    if (!WantsToMove() && steerAngle_ == placedSteer_) return;
    if (WantsToMove()) {
      sleeping = false;
      if (rb) rb->WakeUp();
    }
  }
  PlaceWheels(engine().time().deltaTime());
  // Set after PlaceWheels, so the wheels stand in their latest pose before frames are skipped.
  if (rb && rb->IsSleeping() && !WantsToMove()) sleeping = true;
}

void VehicleController::PlaceWheels(float dt) {
  Transform& car = transform();
  const Quat carRot = car.rotation();
  placedSteer_ = steerAngle_;
  for (WheelCollider* w : wheelColliders) {
    if (!w->modelBaseTaken && w->wheelModel) {
      w->modelBase = carRot.Inverse() * w->wheelModel->rotation();
      w->modelBaseTaken = true;
    }
    // How far the wheel hangs below its mount: 0.3 of travel with 0.1 of compression leaves 0.2.
    // Compression is capped at the travel, so the wheel is not placed above the mount.
    const float hang = w->suspensionDistance - std::min(w->compression, w->suspensionDistance);
    const Vec3 centre = car.TransformPoint(w->mountLocal - Vec3::Up() * hang);
    // The rate is in radians per second, the angle in degrees; wrapping keeps it small, where a
    // float stays precise.
    w->spinAngle = WrapDegrees(w->spinAngle + w->spinRate * dt * kRadToDeg);
    const Quat steered = carRot * Quat::AngleAxis(w->steerAngle, Vec3::Up());
    if (w->wheelModel) {
      w->wheelModel->SetPosition(centre);
      // Applied from right to left: the model's base rotation, the spin about the axle, the
      // steering about the up axis, then the car's rotation.
      w->wheelModel->SetRotation(steered * Quat::AngleAxis(w->spinAngle, Vec3::Right()) *
                                 w->modelBase);
    }
    if (w->diskSlot && !w->diskSlot->dying()) {
      w->diskSlot->transform().SetPosition(centre);
      // The disk slot follows the steering but not the spin.
      w->diskSlot->transform().SetRotation(steered * w->modelBase);
    }
  }
}

}  // namespace vx
