#pragma once
// An HTTPS time endpoint on 127.0.0.1: every GET is answered with the current UTC time in
// ISO 8601 ("2026-12-22T21:54:06.123Z"). It signs its own certificate with its own CA, kept
// under <data folder>/timeserver/, so that the game can play without the internet and tests can
// run the time client end to end. It can be told to answer late or badly, or to hold its answers
// until it is told to let them go.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/timeserver/CertificateStore.h"
#include "platform/time/TimeSettings.h"

namespace vx {

enum class TimeAnswerFault {
  None,
  ServerError,  // HTTP 500
  Garbage,      // HTTP 200 with a body that is no time
};

struct LoopbackTimeServerOptions {
  std::filesystem::path dataFolder;  // certificates go to <dataFolder>/timeserver/
  std::uint16_t port = 0;            // 0: any free port, see port()
  std::chrono::milliseconds delay{0};
  TimeAnswerFault fault = TimeAnswerFault::None;
  // Served as it is instead of the current time when not empty.
  std::string fixedAnswer;
  // The names the server certificate is made for.
  std::vector<std::string> certificateHosts = {"127.0.0.1", "localhost"};
};

class LoopbackTimeServer {
 public:
  // Listening when it returns. Throws std::runtime_error when the certificates cannot be made
  // or the port cannot be bound.
  explicit LoopbackTimeServer(LoopbackTimeServerOptions options);
  ~LoopbackTimeServer();
  LoopbackTimeServer(const LoopbackTimeServer&) = delete;
  LoopbackTimeServer& operator=(const LoopbackTimeServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string endpoint() const;  // https://127.0.0.1:<port>/
  const CertificateFiles& certificates() const { return certificates_; }
  // What a time client needs to reach this endpoint and trust it.
  TimeSettings ClientSettings() const;

  // Take effect from the next request on.
  void SetDelay(std::chrono::milliseconds delay);
  void SetFault(TimeAnswerFault fault);
  // While held, requests still arrive (requestsReceived() counts them) but no answer leaves until
  // Release(): a fixed-step test makes an answer as late as it likes in its own game time, where
  // a delay would count wall-clock time that a loaded machine stretches.
  void Hold();
  void Release();
  bool holding() const;

  int requestsReceived() const { return requestsReceived_.load(); }
  int answersGiven() const { return answersGiven_.load(); }

  // Cuts short any delayed answer and stops listening. Also done by the destructor.
  void Stop();

 private:
  struct Impl;

  CertificateFiles certificates_;
  std::uint16_t port_ = 0;
  std::atomic<int> requestsReceived_{0};
  std::atomic<int> answersGiven_{0};
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx
