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

constexpr float kGravity = 9.81f;
constexpr float kKmh = 3.6f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kPeakSlipAngle = 6 * kDegToRad;  // where a tyre gives its full sideways grip
constexpr float kHoldSpeed = 0.4f;  // m/s below which a car without throttle holds itself

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

Vec3 OnPlane(Vec3 v, Vec3 n) { return (v - n * Vec3::Dot(v, n)).Normalized(); }

// Share of the full drive force left at a fraction of the top speed: torque fades as revs
// climb, as a geared engine past its peak.
float DriveCurve(float fractionOfTop) {
  float x = std::clamp(fractionOfTop, 0.0f, 1.2f);
  return 1.0f - 0.55f * x * x;
}

}  // namespace

// ------------------------------------------------------------------ setup

RigidBody* VehicleController::body() const {
  if (!body_.p) body_.p = Get<RigidBody>();
  return body_.p;
}

void VehicleController::OnCreated() {
  if (initialMaximumSpeed <= 0) initialMaximumSpeed = maximumSpeed;
  if (!body()) {
    // A car without a body cannot drive; give it one rather than fail.
    log().Error("VehicleController on \"" + object().name() + "\" has no RigidBody; one added");
    auto& rb = object().Add<RigidBody>();
    rb.mass = 1400;
    body_.p = &rb;
  }
  std::erase(wheelColliders, nullptr);
}

void VehicleController::OnActivated() {
  UpdateMounts();
  if (auto* w = PhysicsWorld::Of(engine())) w->AddAction(*this);
}

void VehicleController::OnDeactivated() {
  if (auto* w = PhysicsWorld::Of(engine())) w->RemoveAction(*this);
}

WheelCollider* VehicleController::WheelColliderOf(const Transform* model) const {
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
  engineRunning = false;
  throttleInput = 0;
}

void VehicleController::SetCarCamera(VehicleCamera* camera) {
  carCamera = camera;
  if (camera) camera->playerCar = &object();
}

void VehicleController::ResetCarToTransform(const Transform& point) {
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
  steerAngle_ = 0;
  sleeping = false;
  for (WheelCollider* w : wheelColliders) {
    w->compression = 0;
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
  steerAngle_ = 0;
  sleeping = false;
}

// ------------------------------------------------------------------ per step and frame

bool VehicleController::WantsToMove() const {
  return (engineRunning && throttleInput > 0) || (engineRunning && brakeInput > 0) ||
         std::fabs(steerInput) > 0;
}

float VehicleController::SteerLimit() const {
  // Full lock at walking pace, the high-speed angle from 60 % of the top speed on.
  float f = Clamp01(std::fabs(forwardSpeed) * kKmh / std::max(maximumSpeed * 0.6f, 1.0f));
  return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * f;
}

void VehicleController::ReadInput() {
  if (externalInput) return;
  const Input* in = engine().system<Input>();
  if (!in) return;
  // Keyboard and gamepad always drive; the on-screen controls add to them on a phone.
  DrivingAxes a = in->driving();
  if (const DrivingControls* screen = DrivingControls::Active(engine())) {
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
  for (WheelCollider* w : wheelColliders) {
    w->mountLocal = inverse * (w->transform().position() - origin);
    if (!w->modelBaseTaken && w->wheelModel) {
      w->modelBase = inverse * w->wheelModel->rotation();
      w->modelBaseTaken = true;
    }
  }
}

void VehicleController::Substep(PhysicsWorld& world, float h) {
  RigidBody* rb = body();
  if (!rb || !rb->inWorld() || rb->isKinematic) return;
  const Vec3 v = rb->velocity();
  speed = v.Length() * kKmh;
  if (rb->IsSleeping()) {
    if (!WantsToMove()) return;
    rb->WakeUp();
  }
  sleeping = false;

  const Vec3 pos = rb->position();
  const Quat rot = rb->rotation();
  const Vec3 up = rot * Vec3::Up();
  const Vec3 fwd = rot * Vec3::Forward();
  const Vec3 right = rot * Vec3::Right();
  const Vec3 com = rb->worldCenterOfMass();
  forwardSpeed = Vec3::Dot(v, fwd);

  // Steering eases towards the input, less of it the faster the car goes.
  const float steerTarget = std::clamp(steerInput, -1.0f, 1.0f) * SteerLimit();
  const float steerStep = steerSpeed * h;
  steerAngle_ += std::clamp(steerTarget - steerAngle_, -steerStep, steerStep);

  // Throttle forward, brake to stop; holding the brake at a standstill backs the car up.
  const float throttle = engineRunning ? Clamp01(throttleInput) : 0;
  const float brake = Clamp01(brakeInput);
  const float handbrake = Clamp01(handbrakeInput);
  if (!reversing_ && engineRunning && brake > 0 && throttle == 0 && forwardSpeed < 0.5f)
    reversing_ = true;
  if (reversing_ && (brake == 0 || throttle > 0 || !engineRunning)) reversing_ = false;

  // Ground contacts first: the loads decide the grip.
  std::vector<WheelWork>& work = work_;
  work.clear();
  RaycastFilter filter;
  filter.ignoreBody = rb;
  int drivenOnGround = 0, driven = 0;
  for (WheelCollider* w : wheelColliders) {
    WheelWork ww{w, pos + rot * w->mountLocal, {}, up, 0, 0, IsFront(*w), IsDriven(*w)};
    driven += ww.driven;
    const float reach = w->suspensionDistance + w->radius;
    RaycastHit hit;
    if (world.Raycast(ww.mount, -up, reach, hit, filter)) {
      w->grounded = true;
      w->compression = std::clamp(reach - hit.distance, 0.0f, reach);
      w->contactPoint = hit.point;
      w->contactNormal = hit.normal;
      ww.point = hit.point;
      ww.normal = hit.normal;
      ww.hitDistance = hit.distance;
      drivenOnGround += ww.driven;
    } else {
      w->grounded = false;
      w->compression = 0;
      ww.hitDistance = reach;
    }
    // Spring and damper; beyond the travel the bump stop takes over hard. The damper works on
    // how fast the mount closes on the ground, so a wheel touching down does not kick.
    const float x = w->compression;
    const float rate = -Vec3::Dot(rb->VelocityAtPoint(ww.mount), ww.normal);
    float load = w->suspensionSpring.spring * x + w->suspensionSpring.damper * rate;
    if (x > w->suspensionDistance)
      load += w->suspensionSpring.spring * 8 * (x - w->suspensionDistance);
    ww.load = w->grounded ? std::max(load, 0.0f) : 0;
    work.push_back(ww);
  }
  // Anti-roll bars: a wheel pressed in more than its partner across the axle lifts it less.
  for (std::size_t i = 0; i < work.size(); ++i)
    for (std::size_t j = i + 1; j < work.size(); ++j) {
      if (work[i].front != work[j].front || !work[i].w->grounded || !work[j].w->grounded) continue;
      float d = (work[i].w->compression - work[j].w->compression) * antiRoll;
      work[i].load = std::max(0.0f, work[i].load + d);
      work[j].load = std::max(0.0f, work[j].load - d);
      break;
    }

  // Drive force for all driven wheels together.
  const float kmh = forwardSpeed * kKmh;
  float radiusSum = 0;
  for (auto& ww : work) radiusSum += ww.driven ? ww.w->radius : 0;
  const float radius = driven ? radiusSum / static_cast<float>(driven) : 0.34f;
  float drive = 0;
  if (throttle > 0 && driven) {
    drive = throttle * engineTorque / radius * DriveCurve(kmh / std::max(maximumSpeed, 1.0f));
    // At the top speed the engine gives only what holds it there.
    if (kmh >= maximumSpeed) {
      float hold = airDrag * forwardSpeed * forwardSpeed + rollingResistance * rb->mass * kGravity;
      drive = std::min(drive, hold);
    }
  } else if (reversing_ && driven) {
    drive = -brake * engineTorque * 0.5f / radius;
    if (-kmh >= reverseSpeed) drive = 0;
  }
  const bool holding = throttle == 0 && !reversing_ && std::fabs(forwardSpeed) < kHoldSpeed;

  const float mass = rb->mass;
  // Each wheel's push changes what the next one sees; turning the order round every sub-step
  // keeps that from favouring one side, so a car held straight runs straight.
  flip_ = !flip_;
  if (flip_) std::reverse(work.begin(), work.end());
  for (auto& ww : work) {
    WheelCollider& w = *ww.w;
    w.steerAngle = ww.front ? steerAngle_ : 0;
    if (!w.grounded) {
      w.slip = 0;
      w.spinRate *= 0.99f;
      continue;
    }
    const float load = std::min(ww.load, mass * kGravity * 2.5f);
    const Quat steer = Quat::AngleAxis(w.steerAngle, up);
    const Vec3 tyreFwd = OnPlane(steer * fwd, ww.normal);
    const Vec3 tyreSide = OnPlane(steer * right, ww.normal);

    // The spring pushes along the ground's normal.
    rb->AddForceAtPosition(ww.normal * (load * h), ww.point, PushMode::Impulse);

    const Vec3 vp = rb->VelocityAtPoint(ww.point);
    const float vLong = Vec3::Dot(vp, tyreFwd);
    const float vLat = Vec3::Dot(vp, tyreSide);
    const float mLong = rb->EffectiveMass(ww.point, tyreFwd);
    const float mLat = rb->EffectiveMass(ww.point, tyreSide);
    const bool rear = !ww.front;
    const float sideGrip = w.sidewaysGrip * (rear && handbrake > 0 ? handbrakeGrip : 1.0f);
    const float maxLong = load * w.forwardGrip * h;
    const float maxLat = load * sideGrip * h;

    // Along the tyre: drive, then brakes and rolling resistance, which can stop the contact
    // patch but never push it backwards.
    float jLong =
        ww.driven && driven ? drive / static_cast<float>(std::max(drivenOnGround, 1)) * h : 0;
    float brakeForce = 0;
    if (!reversing_) {
      const float share = ww.front ? brakeBalance : 1 - brakeBalance;
      brakeForce += brake * brakeTorque * share * 0.5f / w.radius;
    }
    if (rear) brakeForce += handbrake * handbrakeTorque * 0.5f / w.radius;
    brakeForce += rollingResistance * load;
    const float stopAll = std::fabs(vLong + jLong / std::max(mLong, 1e-3f)) * mLong;
    float jStop = holding ? stopAll : std::min(brakeForce * h, stopAll);
    // Anti-lock: the foot brake never takes all of a tyre's grip, so the car still steers
    // and stays straight under hard braking. The handbrake locks the rear wheels outright.
    if (!holding && !(rear && handbrake > 0)) jStop = std::min(jStop, maxLong * 0.85f);
    jLong -= Sign(vLong + jLong / std::max(mLong, 1e-3f)) * jStop;

    // Across the tyre: as much as cancels the sideways slide, no more than the slip angle
    // allows, so at speed the tyre behaves as a tyre and at a standstill it holds.
    const float slipAngle = std::atan2(std::fabs(vLat), std::max(std::fabs(vLong), 1.0f));
    float jLat = -vLat * mLat;
    const float latLimit = maxLat * std::min(1.0f, slipAngle / kPeakSlipAngle);
    jLat = std::clamp(jLat, -latLimit, latLimit);

    // Both together stay within the grip: a spinning or locked tyre has little left sideways.
    const float ex = maxLong > 0 ? jLong / maxLong : 0;
    const float ey = maxLat > 0 ? jLat / maxLat : 0;
    const float used = std::sqrt(ex * ex + ey * ey);
    w.slip = Clamp01((used - 0.6f) / 0.4f);
    if (used > 1) {
      jLong /= used;
      jLat /= used;
    }
    // Applied part way up towards the centre of mass, so cornering does not roll the car over.
    const Vec3 at = ww.point + up * (Vec3::Dot(com - ww.point, up) * (1 - rollInfluence));
    rb->AddForceAtPosition(tyreFwd * jLong + tyreSide * jLat, at, PushMode::Impulse);

    // How fast the wheel turns: rolling, locked by the handbrake, or spinning up.
    if (rear && handbrake > 0)
      w.spinRate = 0;
    else
      w.spinRate = vLong / w.radius + (ww.driven && used > 1 ? Sign(drive) * 20.0f : 0);
  }

  // Air: drag against the motion and downforce with the square of the speed.
  const float v2 = v.SqrLength();
  if (v2 > 0) {
    rb->AddForce(v.Normalized() * (-airDrag * v2 * h), PushMode::Impulse);
    rb->AddForce(up * (-downforce * forwardSpeed * forwardSpeed * h), PushMode::Impulse);
  }
}

void VehicleController::OnFrame() {
  ReadInput();
  RigidBody* rb = body();
  if (sleeping) {
    if (!WantsToMove()) return;
    sleeping = false;
    if (rb) rb->WakeUp();
  }
  PlaceWheels(engine().time().deltaTime());
  if (rb && rb->IsSleeping() && !WantsToMove()) sleeping = true;
}

void VehicleController::PlaceWheels(float dt) {
  Transform& car = transform();
  const Quat carRot = car.rotation();
  for (WheelCollider* w : wheelColliders) {
    if (!w->modelBaseTaken && w->wheelModel) {
      w->modelBase = carRot.Inverse() * w->wheelModel->rotation();
      w->modelBaseTaken = true;
    }
    const float hang = w->suspensionDistance - std::min(w->compression, w->suspensionDistance);
    const Vec3 centre = car.TransformPoint(w->mountLocal - Vec3::Up() * hang);
    w->spinAngle = WrapDegrees(w->spinAngle + w->spinRate * dt * kRadToDeg);
    const Quat steered = carRot * Quat::AngleAxis(w->steerAngle, Vec3::Up());
    if (w->wheelModel) {
      w->wheelModel->SetPosition(centre);
      w->wheelModel->SetRotation(steered * Quat::AngleAxis(w->spinAngle, Vec3::Right()) *
                                 w->modelBase);
    }
    if (w->diskSlot && !w->diskSlot->dying()) {
      w->diskSlot->transform().SetPosition(centre);
      w->diskSlot->transform().SetRotation(steered * w->modelBase);
    }
  }
}

}  // namespace vx
