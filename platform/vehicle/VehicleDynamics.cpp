// The VehicleController's sub-step: steering, pedals, suspension, tyres, drive, brakes, yaw
// damping and air, in that order.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "platform/vehicle/Tyre.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kKmh = 3.6f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// A ground face whose normal leans further than this from the car's up is not stood on.
constexpr float kGroundNormal = 0.7f;  // cosine, about 45 degrees
// A tyre rolls up a rise no slower than at this speed, so a car standing on one settles on it.
constexpr float kClimbFloorSpeed = 1.0f;  // m/s
// Bump stops: over the last part of the travel a rubber stop stiffens the spring, reaching this
// many times its rate at full travel, and its damping rises to this many times the damper's, so
// a kerb taken fast is soaked up rather than thrown back; past the travel the tyre itself
// squashes, stiffer still.
constexpr float kBumpStopFrom = 0.7f;  // share of the travel
constexpr float kBumpStopGain = 6;
constexpr float kBumpStopDamping = 3;
constexpr float kTyreSquash = 12;
// No wheel carries more than this many times the car's weight: the chassis takes the rest.
constexpr float kMaxLoad = 3;
// The anti-lock brake keeps a braking tyre at this share of the grip it has left.
constexpr float kAntiLock = 0.95f;
// Turbo torque above the car as built at which traction control lets the drive use all the grip.
constexpr float kTorqueForFullGrip = 0.25f;
// Once the body slides past kDriftFrom, traction control steps aside over the next kDriftSpan:
// the throttle then spins the driven wheels and holds a slide (or, at the front, straightens it).
constexpr float kDriftFrom = 10 * kDegToRad;
constexpr float kDriftSpan = 10 * kDegToRad;
// In a slide the throttle breaks the driven wheels loose whatever the engine's torque, as if
// asking this many times their grip: more throttle, more angle, so a slide is held on the pedal.
constexpr float kPowerSlide = 1.6f;
// Off the throttle the engine holds back fully from this speed on, less below, none at rest.
constexpr float kEngineBrakingFrom = 8;  // m/s
// Yaw damping works while the body's slip angle is small, fading out by kYawFadeSteered, or by
// kYawFadeLetGo once the driver has let the wheel go (a car then gathers itself from further
// out); only once the car moves fast enough for a slip angle to mean anything. A change of slip
// angle there is met by kSlipRateDamping times as much turn against it; past that a growing
// slide still meets kGrowingSlideDamping of it, so it builds at a pace a driver can follow.
constexpr float kYawFadeSteered = 25 * kDegToRad;
constexpr float kYawFadeLetGo = 60 * kDegToRad;
constexpr float kSlipRateDamping = 3;
constexpr float kGrowingSlideDamping = 1;
constexpr float kLetGoSteering = 0.3f;  // eased steering under which the wheel counts as let go
constexpr float kYawDampedFrom = 3;     // m/s
// A sharp lift at the limit: the throttle falls by kSharpLift within kLiftWindow and stays down
// for kLiftHold while the rear tyres use at least kAtTheLimit of their grip sideways. The slide
// it asks for has kProvokedGrace to grow past kDriftFrom, or the car's aids take over again.
constexpr float kSharpLift = 0.5f;
constexpr float kLiftWindow = 0.3f;  // s
constexpr float kLiftHold = 0.25f;   // s
constexpr float kAtTheLimit = 0.7f;
constexpr float kProvokedGrace = 0.8f;  // s
// A slide past this with the wheel still turned into it has not been caught by the driver.
constexpr float kUncaught = 35 * kDegToRad;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

Vec3 OnPlane(Vec3 v, Vec3 n) { return (v - n * Vec3::Dot(v, n)).Normalized(); }

// Share of the full drive force left at a fraction of the top speed: torque fades as revs
// climb, as a geared engine past its peak.
float DriveCurve(float fractionOfTop) {
  float x = std::clamp(fractionOfTop, 0.0f, 1.2f);
  return 1.0f - 0.55f * x * x;
}

// What is left to climb of a rise `lag` (at most the radius) once the tyre has rolled
// `travelled` further: the rise's edge touches the tyre ahead of the axle and, as the tyre rolls
// on, lower and lower down its curve, until it is under the axle and the climb is done.
float Climb(float lag, float radius, float travelled) {
  if (lag <= 0) return 0;
  const float ahead = std::sqrt(std::max(0.0f, lag * (2 * radius - lag)));
  const float left = std::max(0.0f, ahead - travelled);
  return radius - std::sqrt(std::max(0.0f, radius * radius - left * left));
}

}  // namespace

float VehicleController::SteerLimit() const {
  // The angle the car's path asks of the front wheels at the front tyres' grip, plus part of
  // the slip angle at which those tyres peak.
  const float v2 = std::max(forwardSpeed * forwardSpeed, 1.0f);
  const float path = std::atan(wheelbase_ * frontGrip_ * kGravity / v2) * kRadToDeg;
  return std::min(maxSteerAngle, path + steerSlipShare * tyre::kPeakSlipAngle * kRadToDeg);
}

void VehicleController::Steer(float dt, float frontSlip) {
  const float target = std::clamp(steerInput, -1.0f, 1.0f);
  // Out towards a lock at the ramp's pace; back towards the middle, or across it, faster.
  const bool outwards = target * steer_ >= 0 && std::fabs(target) > std::fabs(steer_);
  const float time = outwards ? steerRampTime : steerReturnTime;
  const float step = time > 0 ? dt / time : 2.0f;
  steer_ += std::clamp(target - steer_, -step, step);
  // Towards the way the front of the car is going, the lock reaches past it, so a slide can be
  // caught with counter-steer however far the tail is out.
  const float limit = SteerLimit();
  const float follow = std::fabs(frontSlip) + steerSlipShare * tyre::kPeakSlipAngle * kRadToDeg;
  const float towards = std::min(maxSteerAngle, std::max(limit, follow));
  const bool counter = steer_ * frontSlip > 0;
  steerAngle_ = steer_ * (counter ? towards : limit);
}

void VehicleController::Substep(PhysicsWorld& world, float h) {
  RigidBody* rb = body();
  if (!rb || !rb->inWorld() || rb->isKinematic) return;
  const Vec3 v = rb->velocity();
  {
    // Which way the front axle is going, against the heading, in degrees to the right.
    const Quat r = rb->rotation();
    const Vec3 vf = rb->VelocityAtPoint(rb->position() + r * Vec3{0, 0, frontAxle_});
    const float along = Vec3::Dot(vf, r * Vec3::Forward());
    Steer(h, along > kYawDampedFrom
                 ? std::atan2(Vec3::Dot(vf, r * Vec3::Right()), along) * kRadToDeg
                 : 0);
  }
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
  const Vec3 gravityStep = world.gravity() * h;
  const float mass = rb->mass;
  forwardSpeed = Vec3::Dot(v, fwd);

  const PedalDemand pedal =
      pedals_.Update(throttleInput, brakeInput, forwardSpeed, engineRunning, h);
  const float handbrake = Clamp01(handbrakeInput);
  // A sharp lift: the throttle falls fast and stays down for kLiftHold (a blip is no lift).
  const float throttle = std::max(pedal.drive, 0.0f);
  if (throttle >= kSharpLift)
    liftedFor_ = -1;
  else if (liftedFor_ >= 0)
    liftedFor_ += h;
  else if (throttleHigh_ - throttle >= kSharpLift)
    liftedFor_ = 0;
  throttleHigh_ = std::max(throttle, throttleHigh_ - h / kLiftWindow);
  const bool sharpLift = liftedFor_ >= kLiftHold && liftedFor_ - h < kLiftHold;

  // Ground contacts first: the loads decide the grip.
  std::vector<WheelWork>& work = work_;
  work.clear();
  RaycastFilter filter;
  filter.ignoreBody = rb;
  int drivenOnGround = 0, driven = 0;
  for (WheelCollider* w : wheelColliders) {
    WheelWork ww{w, pos + rot * w->mountLocal, {}, up, {}, 0, IsFront(*w), IsDriven(*w)};
    driven += ww.driven;
    const float reach = w->suspensionDistance + w->radius;
    const bool wasGrounded = w->grounded;
    RaycastHit hit;
    w->grounded = false;
    w->compression = 0;
    if (world.Raycast(ww.mount, -up, reach, hit, filter)) {
      // A face too steep to stand on (a kerb's side met by a tilted ray) carries the wheel
      // along the car's up; its own normal would shove the car sideways.
      ww.normal = Vec3::Dot(hit.normal, up) < kGroundNormal ? up : hit.normal;
      ww.point = hit.point;
      if (hit.body) ww.groundVelocity = hit.body->VelocityAtPoint(hit.point);
      const Vec3 vMount = rb->VelocityAtPoint(ww.mount) - ww.groundVelocity;
      if (wasGrounded) {
        // How much the ground itself rose under the wheel: the change of the ray's length less
        // the mount's own motion towards the ground, which the body's velocity gives.
        const float closing = -Vec3::Dot(vMount, up) * h;
        const float rise = w->lastHitDistance - hit.distance - closing;
        const Vec3 flat = vMount - up * Vec3::Dot(vMount, up);
        w->groundLag = Climb(std::clamp(w->groundLag + rise, 0.0f, w->radius), w->radius,
                             std::max(flat.Length(), kClimbFloorSpeed) * h);
      } else {
        w->groundLag = 0;
      }
      w->lastHitDistance = hit.distance;
      w->compression = std::max(0.0f, reach - hit.distance - w->groundLag);
      w->grounded = w->compression > 0;
      w->contactPoint = hit.point;
      w->contactNormal = ww.normal;
      drivenOnGround += ww.driven && w->grounded;
      // Spring and damper, then the bump stop over the end of the travel and the tyre's own
      // squash past it. The damper works on how fast the body closes on the ground, not on
      // how fast the ground rises, so a wheel touching down or meeting a kerb does not kick.
      const float x = w->compression;
      const float travel = w->suspensionDistance;
      const float k = w->suspensionSpring.spring;
      const float stop = travel * kBumpStopFrom;
      const float e = x > stop && travel > stop ? std::min((x - stop) / (travel - stop), 1.0f) : 0;
      const float damper = w->suspensionSpring.damper * (1 + kBumpStopDamping * e);
      float load = k * x - damper * Vec3::Dot(vMount, ww.normal);
      if (e > 0) load += k * kBumpStopGain * (x - stop) * e / 2;
      if (x > travel) load += k * kTyreSquash * (x - travel);
      ww.load = w->grounded ? std::max(load, 0.0f) : 0;
    } else {
      w->groundLag = 0;
    }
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

  // Drive force for all driven wheels together, and what the engine holds back off throttle.
  const float kmh = forwardSpeed * kKmh;
  float radiusSum = 0;
  for (auto& ww : work) radiusSum += ww.driven ? ww.w->radius : 0;
  const float radius = driven ? radiusSum / static_cast<float>(driven) : 0.34f;
  const float fullDrive = engineTorque / radius;
  float drive = 0;
  if (pedal.drive > 0 && driven) {
    drive = pedal.drive * fullDrive * DriveCurve(kmh / std::max(maximumSpeed, 1.0f));
    // At the top speed the engine gives only what holds it there.
    if (kmh >= maximumSpeed) {
      float hold = airDrag * forwardSpeed * forwardSpeed + rollingResistance * mass * kGravity;
      drive = std::min(drive, hold);
    }
  } else if (pedal.drive < 0 && driven) {
    drive = pedal.drive * fullDrive * 0.5f;
    if (-kmh >= reverseSpeed) drive = 0;
  }
  const float engineBrake =
      pedal.drive == 0 && engineRunning && !pedal.hold
          ? engineBraking * fullDrive * Clamp01(std::fabs(forwardSpeed) / kEngineBrakingFrom)
          : 0;
  // Traction control is tuned for the engine as built; the turbo's extra torque comes with a
  // lighter hand, up to the whole of the tyres' grip.
  const float boost = engineTorque / std::max(InitialEngineTorque(), 1.0f) - 1;
  const float traction =
      tractionControl + (1 - tractionControl) * Clamp01(boost / kTorqueForFullGrip);
  const float perDriven = drivenOnGround ? 1.0f / static_cast<float>(drivenOnGround) : 0;
  const float drifting = caught_     ? 0.0f
                         : provoked_ ? 1.0f
                                     : Clamp01((std::fabs(slipAngle_) - kDriftFrom) / kDriftSpan);

  // Each wheel's push changes what the next one sees; turning the order round every sub-step
  // keeps that from favouring one side, so a car held straight runs straight.
  flip_ = !flip_;
  if (flip_) std::reverse(work.begin(), work.end());
  int grounded = 0, rears = 0;
  float rearLateral = 0;
  for (auto& ww : work) {
    WheelCollider& w = *ww.w;
    w.steerAngle = ww.front ? steerAngle_ : 0;
    if (!w.grounded) {
      w.slip = 0;
      w.spinRate *= 0.99f;
      continue;
    }
    ++grounded;
    const float load = std::min(ww.load, mass * kGravity * kMaxLoad);
    const Quat steer = Quat::AngleAxis(w.steerAngle, up);
    const Vec3 tyreFwd = OnPlane(steer * fwd, ww.normal);
    const Vec3 tyreSide = OnPlane(steer * right, ww.normal);

    // The spring pushes along the ground's normal.
    rb->AddForceAtPosition(ww.normal * (load * h), ww.point, PushMode::Impulse);

    // The contact's motion over the ground as it will be at the end of the sub-step, gravity's
    // pull included: a tyre that only cancelled the motion it sees now would let a parked car
    // creep down a slope by what gravity adds before the body moves.
    const Vec3 vp = rb->VelocityAtPoint(ww.point) - ww.groundVelocity + gravityStep;
    const float vLong = Vec3::Dot(vp, tyreFwd);
    const float vLat = Vec3::Dot(vp, tyreSide);
    const float mLong = rb->EffectiveMass(ww.point, tyreFwd);
    const float mLat = rb->EffectiveMass(ww.point, tyreSide);
    const float gripLong = load * w.forwardGrip * h;  // the peak's impulse over the sub-step
    const float gripLat = load * w.sidewaysGrip * h;
    const bool rear = !ww.front;
    const float handbrakeForce = rear ? handbrake * handbrakeTorque * 0.5f / w.radius : 0;

    const bool locked = !pedal.hold && handbrakeForce * h > gripLong;
    float jLong = 0, jLat = 0;
    if (pedal.hold) {
      // Standing still: held where it stands, within the grip.
      jLong = std::clamp(-vLong * mLong, -gripLong, gripLong);
      jLat = std::clamp(-vLat * mLat, -gripLat, gripLat);
      w.slip = 0;
    } else if (locked) {
      // Locked by the handbrake: the tyre slides, its sliding grip acting against the way its
      // contact moves over the ground, so the rear lets go sideways as well.
      const float sliding = std::sqrt(vLong * vLong + vLat * vLat);
      if (sliding > 1e-3f) {
        jLong = std::clamp(-vLong / sliding * gripLong * tyre::kSlideShare,
                           -std::fabs(vLong) * mLong, std::fabs(vLong) * mLong);
        jLat = std::clamp(-vLat / sliding * gripLat * tyre::kSlideShare, -std::fabs(vLat) * mLat,
                          std::fabs(vLat) * mLat);
      }
      w.slip = 1;
    } else {
      // Across the tyre: the grip its slip angle gives, no more than cancels the sideways
      // motion, so at speed the tyre behaves as a tyre and at a crawl it holds.
      const float slipOverPeak = tyre::SlipAngle(vLong, vLat) / tyre::kPeakSlipAngle;
      const float latLimit = gripLat * tyre::GripShare(slipOverPeak);
      jLat = std::clamp(-vLat * mLat, -latLimit, latLimit);
      const float room =
          gripLong * tyre::LongitudinalRoom(gripLat > 0 ? std::fabs(jLat) / gripLat : 0);

      // Along it: the drive, within what traction control lets it use of the grip left beside
      // the cornering (all it asks, and more, once the car slides); then the brakes, the engine
      // holding back and the rolling resistance, which can stop the contact but never push it
      // backwards.
      float jDrive = ww.driven ? drive * perDriven * h : 0;
      const float held = std::clamp(jDrive, -traction * room, traction * room);
      jDrive = held + (jDrive - held) * drifting;
      if (ww.driven && pedal.drive > 0)
        jDrive = std::max(jDrive, pedal.drive * drifting * kPowerSlide * gripLong);
      const float share = ww.front ? brakeBalance : 1 - brakeBalance;
      const float footBrake = pedal.footBrake * brakeTorque * share * 0.5f / w.radius;
      float jBrake = std::min(footBrake * h, kAntiLock * room) + handbrakeForce * h;
      const float drag = (ww.driven ? engineBrake * perDriven : 0) * h;
      jBrake += provoked_ ? drag : std::min(drag, traction * room);
      jBrake += rollingResistance * load * h;
      const float afterDrive = vLong + jDrive / std::max(mLong, 1e-3f);
      jLong = jDrive - Sign(afterDrive) * std::min(jBrake, std::fabs(afterDrive) * mLong);
      // More than the tyre has: it spins and slides, what it gives falling to its sliding share,
      // shared out as asked.
      const float ex = gripLong > 0 ? jLong / gripLong : 0, ey = gripLat > 0 ? jLat / gripLat : 0;
      const float used = std::sqrt(ex * ex + ey * ey);
      if (rear) {
        rearLateral += std::fabs(ey);
        ++rears;
      }
      if (used > 1) {
        const float t = std::min((used - 1) * 2, 1.0f);
        const float total = 1 - (1 - tyre::kSlideShare) * t * t * (3 - 2 * t);
        jLong *= total / used;
        jLat *= total / used;
      }
      // Near its limit a tyre starts to squeal; past its peak slip angle, or asked for more
      // than it has, it slides.
      w.slip = Clamp01(std::max({(used - 0.6f) / 0.4f, slipOverPeak - 1}));
    }

    // Applied between the ground and the centre of mass: the higher, the less the body rolls
    // in a corner and pitches under the brakes.
    const float height = Vec3::Dot(com - ww.point, up);
    rb->AddForceAtPosition(tyreSide * jLat, ww.point + up * (height * (1 - rollInfluence)),
                           PushMode::Impulse);
    rb->AddForceAtPosition(tyreFwd * jLong, ww.point + up * (height * (1 - pitchInfluence)),
                           PushMode::Impulse);

    // How fast the wheel turns: rolling, or locked by the handbrake.
    w.spinRate = locked ? 0 : vLong / w.radius;
  }

  // Yaw damping: while the car runs nearly straight along its path, yaw beyond what the front
  // wheels ask for is taken out, and so is a change of the slip angle, so a twitch of the wheel
  // settles instead of swinging the tail; further sideways the slide is the tyres' own, to hold
  // or to let go. The handbrake asks for a slide, so it has one.
  const Vec3 planar = v - up * Vec3::Dot(v, up);
  const float planarSpeed = planar.Length();
  // Measured only while the car goes forwards: backing up is not a slide.
  const float along = Vec3::Dot(v, fwd);
  const bool slipMeans = grounded >= 2 && planarSpeed > kYawDampedFrom && along > 0;
  float slip = slipMeans ? std::atan2(Vec3::Dot(v, right), along) : 0;
  // A sharp lift with the rear tyres near their limit throws the weight forward off them: on a
  // rear-drive car the driver asks for a slide. Until it has grown to a drift (or the wheel is
  // let go, or it never comes) the aids stand aside: no yaw damping, no traction control on the
  // way back onto the throttle, the engine's drag on the rear tyres in full.
  if (slipMeans && sharpLift && driveType == DriveType::RearWheels && rearLateral_ >= kAtTheLimit) {
    provoked_ = true;
    provokedFor_ = 0;
  }
  if (provoked_) {
    provokedFor_ += h;
    const bool letGo = std::fabs(steer_) < kLetGoSteering;
    const bool fizzled = provokedFor_ > kProvokedGrace && std::fabs(slip) < kDriftFrom;
    const bool started = std::fabs(slip) >= kDriftFrom + kDriftSpan;
    if (!slipMeans || letGo || fizzled || started) provoked_ = false;
  }
  // A slide the wheel still steers into, well out, is one the driver has not caught: the car
  // gathers it as if the wheel were let go, traction control back, until it is small again or
  // the driver counter-steers.
  if (slipMeans && steer_ * slip < 0 && std::fabs(slip) > kUncaught) caught_ = true;
  if (!slipMeans || std::fabs(slip) < kDriftFrom || steer_ * slip > 0) caught_ = false;
  if (slipMeans && handbrake == 0 && !provoked_) {
    const float letGo = caught_ ? 1.0f : Clamp01(1 - std::fabs(steer_) / kLetGoSteering);
    const float fade = kYawFadeSteered + (kYawFadeLetGo - kYawFadeSteered) * letGo;
    const float moving = Clamp01(planarSpeed - kYawDampedFrom);
    const float weight = Clamp01(1 - std::fabs(slip) / fade) * moving;
    const bool growing = std::fabs(slip) > std::fabs(slipAngle_);
    const float rateWeight = std::max(weight, growing ? kGrowingSlideDamping * moving : 0);
    const float yaw = Vec3::Dot(rb->angularVelocity(), up);
    const float asked = forwardSpeed * std::tan(steerAngle_ * kDegToRad) / wheelbase_;
    const float excess = yaw - std::clamp(yaw, std::min(0.0f, asked), std::max(0.0f, asked));
    const float turn =
        kSlipRateDamping * (slip - slipAngle_) * rateWeight - yawDamping * excess * h * weight;
    if (turn != 0) rb->SetAngularVelocity(rb->angularVelocity() + up * turn);
  }
  slipAngle_ = slip;
  rearLateral_ = rears ? rearLateral / static_cast<float>(rears) : 0;

  // Air: drag against the motion and downforce with the square of the speed.
  const float v2 = v.SqrLength();
  if (v2 > 0) {
    rb->AddForce(v.Normalized() * (-airDrag * v2 * h), PushMode::Impulse);
    rb->AddForce(up * (-downforce * forwardSpeed * forwardSpeed * h), PushMode::Impulse);
  }
}

}  // namespace vx
