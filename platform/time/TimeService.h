#pragma once
// The network UTC-time client. Requests go out over HTTPS on a worker thread of the service;
// their results wait until the owner calls Poll(), once a frame on the main thread, which is
// the only place callbacks run. Certificates and host names are always checked.
//
//   TimeService time(LoadTimeSettings(dataFolder, args).settings);
//   time.RequestUtcTime([](bool ok, const std::string& error, UtcTime utc) { ... });
//   every frame: time.Poll();
//
// Destroying the service abandons whatever is still running; its callbacks never run.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/time/TimeSettings.h"
#include "platform/time/UtcTime.h"

namespace vx {

class TimeService {
 public:
  // (true, "", the server's time in UTC) or (false, what went wrong, UtcTime::Min()).
  using TimeCallback = std::function<void(bool success, const std::string& error, UtcTime time)>;
  // True when a request to the endpoint completed with a 2xx answer.
  using ProbeCallback = std::function<void(bool ok)>;

  // Process-wide set-up of the HTTP library. Call once at start-up while only the main thread
  // runs; the first service constructed also does it, later calls do nothing.
  static void InitGlobals();

  explicit TimeService(TimeSettings settings);
  ~TimeService();
  TimeService(const TimeService&) = delete;
  TimeService& operator=(const TimeService&) = delete;

  // Starts one time request: resets connectingTime to 0 and keeps RequestInFlight() true until
  // its callback has been delivered. Every failure, even one known at once, arrives via Poll().
  void RequestUtcTime(TimeCallback callback);
  // A separate request to the same endpoint that only reports whether it got through. It does
  // not count as a time request for RequestInFlight().
  void ProbeConnection(ProbeCallback callback);

  // True from RequestUtcTime() until that request's callback has run.
  bool RequestInFlight() const { return timeRequestsInFlight_ > 0; }
  // Results finished on the worker and waiting for the next Poll().
  std::size_t CompletedWaiting() const;
  // Blocks until every request started so far has finished on the worker, its result waiting for
  // the next Poll(), or until `limit` has passed (false then). A fixed-step run against an
  // endpoint it serves itself awaits the answers this way, so that how long a request really
  // took never shows in its game time.
  bool AwaitResults(std::chrono::milliseconds limit);

  // Runs the callbacks of every finished request, in the order they finished, on the calling
  // thread. Returns how many ran. A callback may start new requests.
  std::size_t Poll();

  const TimeSettings& settings() const { return settings_; }

  // Seconds the current time request has been running, as the caller counts them: set to 0 when
  // a time request starts and otherwise left to the caller.
  float connectingTime = 0.0f;

 private:
  struct Worker;
  struct Pending;

  TimeSettings settings_;
  std::shared_ptr<Worker> worker_;
  std::unique_ptr<Pending> pending_;
  int timeRequestsInFlight_ = 0;
};

}  // namespace vx
