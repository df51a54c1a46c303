// The time client against the loopback endpoint, started in this process on a free port.
#include "platform/time/TimeService.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "TempFolder.h"
#include "app/timeserver/LoopbackTimeServer.h"
#include "platform/time/TimeText.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

// Upper bound for any wait below, beyond the client's time-outs; a healthy run needs a small part
// of it, a sanitizer build on a machine loaded several times over a larger one.
constexpr auto kPatience = 150s;

struct TimeResult {
  bool success = false;
  std::string error;
  UtcTime time{12345};  // anything but Min, so that a delivered Min shows
  std::thread::id thread;
};

// Frames of the main loop: Poll() until `done` holds or patience runs out.
bool PollUntil(TimeService& service, const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    service.Poll();
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

bool WaitFor(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// No case ends on the client's own time-outs (the one that measures the transfer time-out sets
// its own): a failing case fails at once. So they stand far above what a loaded machine needs.
TimeSettings Patient(TimeSettings settings) {
  settings.connectTimeout = 60s;
  settings.transferTimeout = 90s;
  return settings;
}

// Asks once and returns what the callback received.
TimeResult AskOnce(TimeService& service) {
  std::optional<TimeResult> result;
  service.RequestUtcTime([&](bool success, const std::string& error, UtcTime time) {
    result = TimeResult{success, error, time, std::this_thread::get_id()};
  });
  EXPECT_TRUE(service.RequestInFlight());
  EXPECT_TRUE(PollUntil(service, [&] { return result.has_value(); }));
  EXPECT_FALSE(service.RequestInFlight());
  return result.value_or(TimeResult{});
}

std::optional<bool> ProbeOnce(TimeService& service) {
  std::optional<bool> ok;
  service.ProbeConnection([&](bool result) { ok = result; });
  EXPECT_FALSE(service.RequestInFlight());
  EXPECT_TRUE(PollUntil(service, [&] { return ok.has_value(); }));
  return ok;
}

// A TCP port that refuses connections: bound once to learn a free number, then closed.
std::uint16_t ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Accepts TCP connections into its backlog and never says a word.
class SilentListener {
 public:
  SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

class TimeServiceTest : public ::testing::Test {
 protected:
  std::unique_ptr<LoopbackTimeServer> Serve(LoopbackTimeServerOptions options = {}) {
    if (options.dataFolder.empty()) options.dataFolder = data_.path();
    return std::make_unique<LoopbackTimeServer>(std::move(options));
  }

  timetest::TempFolder data_;
};

TEST_F(TimeServiceTest, DeliversTheServersTimeInUtcOnThePollingThread) {
  const auto server = Serve();
  TimeService service(Patient(server->ClientSettings()));
  const UtcTime before = UtcTime::Now();
  const TimeResult result = AskOnce(service);
  const UtcTime after = UtcTime::Now();
  ASSERT_TRUE(result.success) << result.error;
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.thread, std::this_thread::get_id());
  // The endpoint reads the same system clock, cut to milliseconds.
  EXPECT_GE(result.time.ticks, before.ticks - UtcTime::kTicksPerSecond / 1000);
  EXPECT_LE(result.time, after);
  EXPECT_EQ(server->requestsReceived(), 1);
}

TEST_F(TimeServiceTest, ConvertsAnswersWithOffsetsToUtc) {
  const char* kAnswers[] = {"2026-12-23T01:54:06.5+04:00\n", "Tue, 22 Dec 2026 21:54:06 GMT"};
  const UtcTime expected[] = {ParseTimeText("2026-12-22T21:54:06.5Z").time,
                              ParseTimeText("2026-12-22T21:54:06Z").time};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kAnswers[i]);
    LoopbackTimeServerOptions options;
    options.fixedAnswer = kAnswers[i];
    const auto server = Serve(options);
    TimeService service(Patient(server->ClientSettings()));
    const TimeResult result = AskOnce(service);
    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.time, expected[i]);
  }
}

TEST_F(TimeServiceTest, ReportsFailuresWithReasonAndTheMinimumDate) {
  struct Case {
    const char* name;
    TimeAnswerFault fault;
    std::string fixedAnswer;
    std::function<std::string(const LoopbackTimeServer&)> endpoint;  // empty: the server's
    const char* reason;
  };
  const std::uint16_t closed = ClosedPort();
  const Case kCases[] = {
      {"nothing listening", TimeAnswerFault::None, "",
       [&](const LoopbackTimeServer&) {
         return "https://127.0.0.1:" + std::to_string(closed) + "/";
       },
       "connect"},
      {"server error", TimeAnswerFault::ServerError, "", nullptr, "HTTP 500"},
      {"garbage answer", TimeAnswerFault::Garbage, "", nullptr, "unreadable time answer"},
      {"time without offset", TimeAnswerFault::None, "2026-12-22T21:54:06", nullptr,
       "missing UTC offset"},
      {"answer too large", TimeAnswerFault::None, std::string(64 * 1024, '7'), nullptr,
       "larger than"},
      {"a clock before 2020", TimeAnswerFault::None, "2019-12-31T23:59:59.9Z", nullptr,
       "time 2019-12-31T23:59:59.9"},
      {"the epoch of a reset clock", TimeAnswerFault::None, "Thu, 01 Jan 1970 00:00:00 GMT",
       nullptr, "cannot be true"},
      {"a clock in 2200", TimeAnswerFault::None, "2200-01-01T00:00:00Z", nullptr,
       "cannot be true (not from 2020-01-01 to 2200-01-01)"},
      {"plain HTTP endpoint", TimeAnswerFault::None, "",
       [](const LoopbackTimeServer& s) {
         return "http://127.0.0.1:" + std::to_string(s.port()) + "/";
       },
       "http"},
      {"no endpoint", TimeAnswerFault::None, "", [](const LoopbackTimeServer&) { return ""; },
       "URL"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoopbackTimeServerOptions options;
    options.fault = c.fault;
    options.fixedAnswer = c.fixedAnswer;
    const auto server = Serve(options);
    TimeSettings settings = Patient(server->ClientSettings());
    if (c.endpoint) settings.endpoint = c.endpoint(*server);
    TimeService service(settings);
    const TimeResult result = AskOnce(service);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.time, UtcTime::Min());
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_EQ(result.thread, std::this_thread::get_id());
  }
}

TEST_F(TimeServiceTest, RefusesEndpointsItCannotTrust) {
  const timetest::TempFolder otherData;
  struct Case {
    const char* name;
    std::vector<std::string> certificateHosts;  // for the server's certificate
    std::string caFile;  // "system": the system's trust store; "other": an unrelated CA
  };
  const Case kCases[] = {
      {"client trusts only the system's CAs", {"127.0.0.1", "localhost"}, "system"},
      {"client trusts another endpoint's CA", {"127.0.0.1", "localhost"}, "other"},
      {"certificate made for another host", {"elsewhere.invalid"}, "own"},
  };
  const CertificateFiles other = EnsureCertificates(otherData.path(), {"127.0.0.1"});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const timetest::TempFolder folder;
    LoopbackTimeServerOptions options;
    options.dataFolder = folder.path();
    options.certificateHosts = c.certificateHosts;
    const auto server = Serve(options);
    TimeSettings settings = Patient(server->ClientSettings());
    if (c.caFile == "system") settings.caFile.clear();
    if (c.caFile == "other") settings.caFile = other.caCert.string();
    TimeService service(settings);
    const TimeResult result = AskOnce(service);
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.error.find("SSL"), std::string::npos) << result.error;
    // Refused during the handshake: no request ever reached the handler.
    EXPECT_EQ(server->requestsReceived(), 0);
    EXPECT_EQ(ProbeOnce(service), false);
  }
}

TEST_F(TimeServiceTest, ProbeReportsWhetherTheRequestGotThrough) {
  struct Case {
    const char* name;
    TimeAnswerFault fault;
    bool listening;
    bool ok;
  };
  const Case kCases[] = {
      {"good answer", TimeAnswerFault::None, true, true},
      {"garbage answer still got through", TimeAnswerFault::Garbage, true, true},
      {"server error", TimeAnswerFault::ServerError, true, false},
      {"nothing listening", TimeAnswerFault::None, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LoopbackTimeServerOptions options;
    options.fault = c.fault;
    const auto server = Serve(options);
    TimeSettings settings = Patient(server->ClientSettings());
    if (!c.listening) settings.endpoint = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    TimeService service(settings);
    EXPECT_EQ(ProbeOnce(service), c.ok);
  }
}

TEST_F(TimeServiceTest, SlowAnswerKeepsTheRequestInFlightAndStillArrives) {
  const auto server = Serve();
  server->Hold();
  TimeService service(Patient(server->ClientSettings()));
  service.connectingTime = 99.0f;

  std::optional<TimeResult> result;
  service.RequestUtcTime([&](bool success, const std::string& error, UtcTime time) {
    result = TimeResult{success, error, time, std::this_thread::get_id()};
  });
  EXPECT_EQ(service.connectingTime, 0.0f);

  // The game's frame loop, counting the time while the request runs as the watchdog does, for
  // a second and a half of real time while the endpoint holds the answer.
  constexpr float kFrame = 0.05f;
  float longestSeenInFlight = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    service.Poll();
    ASSERT_TRUE(service.RequestInFlight());
    service.connectingTime += kFrame;
    longestSeenInFlight = service.connectingTime;
    std::this_thread::sleep_for(std::chrono::duration<float>(kFrame));
  }
  EXPECT_FALSE(result);
  EXPECT_FALSE(service.AwaitResults(50ms)) << "a held answer cannot have come";
  server->Release();
  ASSERT_TRUE(PollUntil(service, [&] { return result.has_value(); }));
  // Well past a one-second watchdog, and the answer still came.
  EXPECT_GT(longestSeenInFlight, 1.0f);
  ASSERT_TRUE(result->success) << result->error;
  EXPECT_FALSE(service.RequestInFlight());
  // The counter belongs to the caller once the request has started.
  EXPECT_EQ(service.connectingTime, longestSeenInFlight);
}

TEST_F(TimeServiceTest, GivesUpAtTheTransferTimeOut) {
  const auto server = Serve();
  server->Hold();  // until the server's shutdown at the end of the test
  TimeSettings settings = server->ClientSettings();
  settings.transferTimeout = 400ms;
  TimeService service(settings);
  const TimeResult result = AskOnce(service);
  EXPECT_FALSE(result.success);
  EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
  EXPECT_EQ(server->answersGiven(), 0);
}

TEST_F(TimeServiceTest, ResultsWaitForPoll) {
  const auto server = Serve();
  TimeService service(Patient(server->ClientSettings()));
  bool called = false;
  bool probed = false;
  service.RequestUtcTime([&](bool, const std::string&, UtcTime) { called = true; });
  service.ProbeConnection([&](bool) { probed = true; });
  ASSERT_TRUE(service.AwaitResults(kPatience));
  EXPECT_EQ(service.CompletedWaiting(), 2u);
  EXPECT_FALSE(called);
  EXPECT_FALSE(probed);
  EXPECT_TRUE(service.RequestInFlight());
  EXPECT_EQ(service.Poll(), 2u);
  EXPECT_TRUE(called);
  EXPECT_TRUE(probed);
  EXPECT_FALSE(service.RequestInFlight());
  EXPECT_EQ(service.Poll(), 0u);
}

TEST_F(TimeServiceTest, StaysInFlightUntilEveryTimeRequestIsDelivered) {
  const auto server = Serve();
  TimeService service(Patient(server->ClientSettings()));
  int answers = 0;
  const auto count = [&](bool success, const std::string& error, UtcTime) {
    EXPECT_TRUE(success) << error;
    ++answers;
  };
  service.RequestUtcTime(count);
  // A callback may ask again straight away, as the periodic check does.
  service.RequestUtcTime([&](bool success, const std::string& error, UtcTime time) {
    count(success, error, time);
    service.RequestUtcTime(count);
  });
  ASSERT_TRUE(PollUntil(service, [&] {
    if (answers < 3) {
      EXPECT_TRUE(service.RequestInFlight());
    }
    return answers == 3;
  }));
  EXPECT_FALSE(service.RequestInFlight());
  EXPECT_EQ(server->requestsReceived(), 3);
}

TEST_F(TimeServiceTest, ShutsDownPromptlyWhileARequestRuns) {
  struct Case {
    const char* name;
    bool silent;  // a listener that never starts TLS, else a server that holds its answers
  };
  for (const Case c : {Case{"answer held back", false}, Case{"handshake never starts", true}}) {
    SCOPED_TRACE(c.name);
    const auto server = Serve();
    server->Hold();
    SilentListener silent;
    TimeSettings settings = server->ClientSettings();
    if (c.silent) settings.endpoint = "https://127.0.0.1:" + std::to_string(silent.port()) + "/";
    settings.transferTimeout = 60s;  // the shutdown, not a time-out, must end it

    bool called = false;
    auto service = std::make_unique<TimeService>(settings);
    service->RequestUtcTime([&](bool, const std::string&, UtcTime) { called = true; });
    service->ProbeConnection([&](bool) { called = true; });
    if (!c.silent) {
      ASSERT_TRUE(WaitFor([&] { return server->requestsReceived() == 2; }));
    }
    service.reset();
    // Gone before the server could answer, and nothing was called on the way out.
    EXPECT_EQ(server->answersGiven(), 0);
    EXPECT_FALSE(called);
  }
}

}  // namespace
}  // namespace vx
