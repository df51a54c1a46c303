// vxdrive-timeserver: the loopback HTTPS time endpoint, for offline play and tests.
//
//   vxdrive-timeserver --data DIR [--port N] [--delay SECONDS] [--fail 500|garbage]
//                      [--answer TEXT]
//
// Prints the endpoint and the client flags that reach it, then serves until SIGINT or SIGTERM.
#include <pthread.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/timeserver/LoopbackTimeServer.h"

namespace {

// Output goes to stderr unless the caller names another stream: a bad command line keeps stdout
// empty, while --help passes stdout so that the text can be piped.
void Usage(std::FILE* to = stderr) {
  std::fprintf(
      to,
      "usage: vxdrive-timeserver --data DIR [--port N] [--delay SECONDS]\n"
      "                          [--fail 500|garbage] [--answer TEXT]\n"
      "       vxdrive-timeserver --help | --version\n"
      "  --data DIR       folder for the endpoint's CA and certificate (made on first use)\n"
      "  --port N         port on 127.0.0.1; 0 (default) picks a free one\n"
      "  --delay SECONDS  wait this long before each answer\n"
      "  --fail 500       answer every request with HTTP 500\n"
      "  --fail garbage   answer with a body that is no time\n"
      "  --answer TEXT    serve TEXT instead of the current time\n");
}

// Succeeds only when the whole text is one number. "80x" stops the parse before the end and gives
// nullopt, as do an empty text, a leading space and a plus sign. With an unsigned T, "-1" is
// refused too rather than wrapped.
template <class T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  vx::LoopbackTimeServerOptions options;
  bool haveData = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Steps i past the value it returns, so the loop doesn't take that value for an option. With
    // nothing left it leaves i alone and returns nullopt; the option's condition then fails and
    // the chain falls through to the usage text and status 2.
    const auto next = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    std::optional<std::string_view> value;
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("vxdrive-timeserver %s\n", VX_VERSION);
      return 0;
    } else if (arg == "--data" && (value = next())) {
      if (value->empty()) {
        std::fprintf(stderr, "vxdrive-timeserver: --data needs a folder, not an empty name\n");
        return 2;
      }
      options.dataFolder = std::string(*value);
      haveData = true;
    } else if (arg == "--port" && (value = next())) {
      const auto port = Number<unsigned>(*value);
      // The range is checked on the wider type, before the cast: 65536 cast to 16 bits would
      // become 0, which means any free port.
      if (!port || *port > 65535) {
        std::fprintf(stderr, "vxdrive-timeserver: bad port %s\n", std::string(*value).c_str());
        return 2;
      }
      options.port = static_cast<std::uint16_t>(*port);
    } else if (arg == "--delay" && (value = next())) {
      const auto seconds = Number<double>(*value);
      // from_chars reads "inf" and "nan" as doubles, and NaN passes both comparisons, hence the
      // isfinite test.
      if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 3600) {
        std::fprintf(stderr, "vxdrive-timeserver: bad delay %s\n", std::string(*value).c_str());
        return 2;
      }
      // Fractions of a second count: 0.25 becomes 250 ms, and 0.0004 rounds to no delay.
      options.delay = std::chrono::milliseconds(std::llround(*seconds * 1000));
    } else if (arg == "--fail" && (value = next())) {
      if (*value == "500") {
        options.fault = vx::TimeAnswerFault::ServerError;
      } else if (*value == "garbage") {
        options.fault = vx::TimeAnswerFault::Garbage;
      } else {
        std::fprintf(stderr, "vxdrive-timeserver: --fail takes 500 or garbage\n");
        return 2;
      }
    } else if (arg == "--answer" && (value = next())) {
      options.fixedAnswer = std::string(*value);
    } else {
      Usage();
      return 2;
    }
  }
  if (!haveData) {
    Usage();
    return 2;
  }

  // Every thread started from here on inherits this mask; the signals are taken below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    vx::LoopbackTimeServer server(options);
    std::printf("vxdrive-timeserver: serving %s\n", server.endpoint().c_str());
    std::printf("client flags: --time-endpoint %s --time-ca %s\n", server.endpoint().c_str(),
                server.certificates().caCert.c_str());
    // Piped stdout is normally held in a buffer, and a reader needs the chosen port now, not at
    // exit.
    std::fflush(stdout);
    // This changes the set waited for, not the thread's mask. SIGPIPE stays blocked, but a broken
    // pipe can't end the wait as if it were a request to stop.
    sigdelset(&signals, SIGPIPE);
    int received = 0;
    sigwait(&signals, &received);
    std::printf("vxdrive-timeserver: stopping\n");
  } catch (const std::exception& e) {
    // Failures while starting the server end here with status 1, apart from the 2 used for bad
    // arguments.
    std::fprintf(stderr, "vxdrive-timeserver: %s\n", e.what());
    return 1;
  }
  return 0;
}
