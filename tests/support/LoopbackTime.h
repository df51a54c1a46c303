#pragma once
// Frames of a fixed-step test run whose time client asks a loopback endpoint served in the same
// process. A fixed step races through game time while an answer takes real time, so on a loaded
// machine a healthy endpoint would look slow: past the world's internetCheckDelay of game time
// the game shows its no-connection screen and the city freezes. Before each frame the fixture
// calls AwaitTimeAnswers(), which waits until the endpoint has answered whatever the run asked
// it, so every answer is delivered on the frame after its request however slow the machine. A
// test that wants an answer late holds it (LoopbackTimeServer::Hold) and lets it go on the frame
// of its choosing; while the endpoint holds, frames run on without waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/timeserver/LoopbackTimeServer.h"
#include "engine/core/Engine.h"
#include "platform/time/TimeClient.h"

namespace vx::test {

// The time client's own time-outs. No test here measures them, so they stand far beyond what a
// sanitizer build on a machine loaded several times over needs for a loopback request, even one
// held for a while.
inline constexpr std::chrono::seconds kPatientTimeOut{120};
// Longer than any request can run: a transfer ends with a result by kPatientTimeOut.
inline constexpr std::chrono::seconds kAwaitLimit = kPatientTimeOut + std::chrono::seconds(60);

// What a time client needs to reach `server`, with the patient time-outs.
inline TimeSettings PatientClientSettings(const LoopbackTimeServer& server) {
  TimeSettings s = server.ClientSettings();
  s.connectTimeout = kPatientTimeOut;
  s.transferTimeout = kPatientTimeOut;
  return s;
}

// The same as the game's command-line flags.
inline std::vector<std::string> PatientTimeArgs(const LoopbackTimeServer& server) {
  const std::string patience = std::to_string(kPatientTimeOut.count());
  return {"--time-endpoint",
          server.endpoint(),
          "--time-ca",
          server.certificates().caCert.string(),
          "--time-connect-timeout",
          patience,
          "--time-transfer-timeout",
          patience};
}

// Before each frame of `engine`, whose time client asks `server`.
inline void AwaitTimeAnswers(Engine& engine, const LoopbackTimeServer& server) {
  TimeService* time = TimeClient::Of(engine);
  if (!time || server.holding()) return;
  if (!time->AwaitResults(kAwaitLimit))
    ADD_FAILURE() << "the loopback time endpoint left a request unanswered for "
                  << kAwaitLimit.count() << " s";
}

}  // namespace vx::test
