#include "app/timeserver/LoopbackTimeServer.h"

#include <httplib.h>
#include <pthread.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/time/UtcTime.h"

namespace vx {

struct LoopbackTimeServer::Impl {
  explicit Impl(const CertificateFiles& files)
      : server(files.serverCert.c_str(), files.serverKey.c_str()) {}

  httplib::SSLServer server;
  std::thread thread;
  std::atomic<bool> loopEnded{false};

  mutable std::mutex mutex;
  std::condition_variable stopping;  // also told when held answers are let go
  bool stopped = false;
  bool held = false;
  std::chrono::milliseconds delay{0};
  TimeAnswerFault fault = TimeAnswerFault::None;
  std::string fixedAnswer;
};

LoopbackTimeServer::LoopbackTimeServer(LoopbackTimeServerOptions options)
    : certificates_(
          EnsureCertificates(options.dataFolder / "timeserver", options.certificateHosts)),
      impl_(std::make_unique<Impl>(certificates_)) {
  Impl& impl = *impl_;
  if (!impl.server.is_valid()) {
    throw std::runtime_error("cannot start TLS with " + certificates_.serverCert.string());
  }
  impl.delay = options.delay;
  impl.fault = options.fault;
  impl.fixedAnswer = std::move(options.fixedAnswer);

  // One request per connection, and short waits for idle clients, so that Stop() never waits
  // on a connection a client keeps open.
  impl.server.set_keep_alive_max_count(1);
  // Quick restarts on the same port, but never two servers sharing one (the library's default
  // would let a second server bind beside the first and take half its connections).
  impl.server.set_socket_options([](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  impl.server.set_read_timeout(std::chrono::seconds(2));
  impl.server.set_write_timeout(std::chrono::seconds(2));
  impl.server.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
    ++requestsReceived_;
    Impl& state = *impl_;
    TimeAnswerFault fault = TimeAnswerFault::None;
    std::string fixed;
    {
      std::unique_lock lock(state.mutex);
      if (state.stopping.wait_for(lock, state.delay, [&] { return state.stopped; })) {
        response.status = 503;
        return;
      }
      state.stopping.wait(lock, [&] { return state.stopped || !state.held; });
      if (state.stopped) {
        response.status = 503;
        return;
      }
      fault = state.fault;
      fixed = state.fixedAnswer;
    }
    switch (fault) {
      case TimeAnswerFault::ServerError:
        response.status = 500;
        response.set_content("time unavailable\n", "text/plain");
        break;
      case TimeAnswerFault::Garbage:
        response.set_content("<html>tea time</html>\n", "text/plain");
        break;
      case TimeAnswerFault::None: {
        // Milliseconds are plenty for a day count and keep the answer short.
        const UtcTime now = UtcTime::Now();
        const UtcTime shown{now.ticks - now.ticks % (UtcTime::kTicksPerSecond / 1000)};
        response.set_content(fixed.empty() ? shown.ToIso8601() + "\n" : fixed, "text/plain");
        break;
      }
    }
    ++answersGiven_;
  });

  const int bound = options.port == 0
                        ? impl.server.bind_to_any_port("127.0.0.1")
                        : (impl.server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (bound <= 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1 port " + std::to_string(options.port));
  }
  port_ = static_cast<std::uint16_t>(bound);
  // The socket listens already; connections queue until the accept loop runs. The loop and its
  // worker threads keep SIGPIPE blocked: a client that hangs up mid-answer is not fatal.
  impl.thread = std::thread([&impl] {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    impl.server.listen_after_bind();
    impl.loopEnded = true;
  });
  // Stop() only takes effect on a running accept loop, so do not hand out a server before.
  while (!impl.server.is_running() && !impl.loopEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (impl.loopEnded) {
    impl.thread.join();
    throw std::runtime_error("the time endpoint stopped as soon as it started");
  }
}

LoopbackTimeServer::~LoopbackTimeServer() { Stop(); }

void LoopbackTimeServer::Stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopped = true;
  }
  impl_->stopping.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LoopbackTimeServer::endpoint() const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/";
}

TimeSettings LoopbackTimeServer::ClientSettings() const {
  TimeSettings settings;
  settings.endpoint = endpoint();
  settings.caFile = certificates_.caCert.string();
  return settings;
}

void LoopbackTimeServer::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(impl_->mutex);
  impl_->delay = delay;
}

void LoopbackTimeServer::SetFault(TimeAnswerFault fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->fault = fault;
}

void LoopbackTimeServer::Hold() {
  std::lock_guard lock(impl_->mutex);
  impl_->held = true;
}

void LoopbackTimeServer::Release() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->held = false;
  }
  impl_->stopping.notify_all();
}

bool LoopbackTimeServer::holding() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->held;
}

}  // namespace vx
