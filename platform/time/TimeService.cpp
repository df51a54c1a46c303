#include "platform/time/TimeService.h"

#include <curl/curl.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/time/TimeText.h"

namespace vx {
namespace {

enum class JobKind { Time, Probe };

struct Job {
  std::uint64_t id = 0;
  JobKind kind = JobKind::Time;
};

struct Completion {
  std::uint64_t id = 0;
  JobKind kind = JobKind::Time;
  bool ok = false;
  std::string error;
  UtcTime time;
};

// A time answer is a line of text; anything much longer is not one.
constexpr std::size_t kMaxBody = 4096;
// How long the destructor waits for the worker to wind down before leaving it to finish alone.
// Only a host-name lookup still running can hold it up: the HTTP library waits for those.
constexpr auto kShutdownWait = std::chrono::seconds(2);

std::once_flag globalInitOnce;
CURLcode globalInitResult = CURLE_OK;

// One request on the worker.
struct Transfer {
  Job job;
  CURL* easy = nullptr;
  std::string body;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (transfer->body.size() + n > kMaxBody) {
    transfer->tooLarge = true;
    return 0;  // makes the transfer fail
  }
  transfer->body.append(data, n);
  return n;
}

// Loopback endpoints are reached directly even when the environment names a proxy.
bool IsLoopbackHost(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  bool loopback = false;
  char* host = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    const std::string h = host;
    loopback = h == "localhost" || h == "[::1]" || h.rfind("127.", 0) == 0;
    curl_free(host);
  }
  curl_url_cleanup(parsed);
  return loopback;
}

std::string TrimmedError(const char* text) {
  std::string out = text;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) {
    out.pop_back();
  }
  return out;
}

}  // namespace

// The state the worker thread shares with the service. The thread holds its own reference, so
// that a worker left to finish after the service is gone still has somewhere to write.
struct TimeService::Worker {
  explicit Worker(TimeSettings s)
      : settings(std::move(s)), loopback(IsLoopbackHost(settings.endpoint)) {
    if (globalInitResult == CURLE_OK) multi = curl_multi_init();
  }

  const TimeSettings settings;
  const bool loopback;

  std::mutex mutex;
  std::condition_variable finishedChanged;
  std::condition_variable resultsChanged;  // a completion was published
  std::vector<Job> incoming;
  std::deque<Completion> completed;
  bool stop = false;
  bool multiGone = false;  // the multi handle is being or has been cleaned up
  bool finished = false;
  CURLM* multi = nullptr;  // created before the thread starts, cleaned up by the thread

  // Called with `mutex` held.
  void Wake() {
    if (multi && !multiGone) curl_multi_wakeup(multi);
  }

  void Submit(Job job) {
    std::lock_guard lock(mutex);
    if (!multi) {
      completed.push_back({job.id, job.kind, false, "the HTTP client could not be started", {}});
      resultsChanged.notify_all();
      return;
    }
    incoming.push_back(job);
    Wake();
  }

  void Stop() {
    std::lock_guard lock(mutex);
    stop = true;
    Wake();
  }

  void Publish(Completion completion) {
    std::lock_guard lock(mutex);
    completed.push_back(std::move(completion));
    resultsChanged.notify_all();
  }

  CURLcode Configure(Transfer& t) {
    CURL* e = t.easy;
    CURLcode rc = CURLE_OK;
    const auto set = [&rc](CURLcode result) {
      if (rc == CURLE_OK) rc = result;
    };
    set(curl_easy_setopt(e, CURLOPT_URL, settings.endpoint.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t)));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &AppendBody));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&t)));
    // Signals would reach whichever thread the process picks; time-outs work without them.
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!settings.caFile.empty()) {
      // Only this file: the system's certificate folder would otherwise be trusted as well.
      set(curl_easy_setopt(e, CURLOPT_CAINFO, settings.caFile.c_str()));
      set(curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<const char*>(nullptr)));
    }
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings.connectTimeout.count())));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(settings.transferTimeout.count())));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, "vxdrive-time/1"));
    if (loopback) set(curl_easy_setopt(e, CURLOPT_PROXY, ""));
    return rc;
  }

  Completion Finish(const Transfer& t, CURLcode result) {
    Completion c{t.job.id, t.job.kind, false, {}, {}};
    if (result != CURLE_OK) {
      if (t.tooLarge) {
        c.error = "time answer larger than " + std::to_string(kMaxBody) + " bytes";
      } else {
        c.error = TrimmedError(t.error[0] ? t.error : curl_easy_strerror(result));
      }
      return c;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
      c.error = "time server answered HTTP " + std::to_string(status);
      return c;
    }
    if (t.job.kind == JobKind::Probe) {
      c.ok = true;
      return c;
    }
    const ParsedTime parsed = ParseTimeText(t.body);
    if (parsed.ok && !IsPlausibleServerTime(parsed.time)) {
      c.error = "time server's time " + parsed.time.ToIso8601() +
                " cannot be true (not from 2020-01-01 to 2200-01-01)";
      return c;
    }
    c.ok = parsed.ok;
    c.error = parsed.error;
    c.time = parsed.ok ? parsed.time : UtcTime::Min();
    return c;
  }

  void Run() {
    // The TLS layer may write to a socket the server has closed; that must not end the game.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
      std::vector<Job> jobs;
      bool stopping = false;
      {
        std::lock_guard lock(mutex);
        stopping = stop;
        if (stopping) {
          multiGone = true;
        } else {
          jobs.swap(incoming);
        }
      }
      if (stopping) break;

      for (const Job& job : jobs) {
        auto t = std::make_unique<Transfer>();
        t->job = job;
        t->easy = curl_easy_init();
        if (!t->easy) {
          Publish({job.id, job.kind, false, "could not create a web request", {}});
          continue;
        }
        if (const CURLcode rc = Configure(*t); rc != CURLE_OK) {
          Publish(Finish(*t, rc));
          curl_easy_cleanup(t->easy);
          continue;
        }
        if (const CURLMcode mc = curl_multi_add_handle(multi, t->easy); mc != CURLM_OK) {
          Publish({job.id, job.kind, false, curl_multi_strerror(mc), {}});
          curl_easy_cleanup(t->easy);
          continue;
        }
        CURL* easy = t->easy;
        active.emplace(easy, std::move(t));
      }

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        Publish(Finish(*it->second, msg->data.result));
        curl_multi_remove_handle(multi, it->first);
        curl_easy_cleanup(it->first);
        active.erase(it);
      }
      // Sleeps until a socket is ready, a time-out is due or Submit/Stop wakes it.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Abandon whatever still runs: removing a transfer closes its connection.
    for (auto& [easy, transfer] : active) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    active.clear();
    curl_multi_cleanup(multi);

    std::lock_guard lock(mutex);
    finished = true;
    finishedChanged.notify_all();
  }
};

// The main-thread side: callbacks by request and results taken from the worker but not yet
// delivered.
struct TimeService::Pending {
  struct Entry {
    JobKind kind = JobKind::Time;
    TimeCallback onTime;
    ProbeCallback onProbe;
  };
  std::thread thread;
  std::uint64_t nextId = 1;
  std::unordered_map<std::uint64_t, Entry> callbacks;
  std::deque<Completion> ready;
};

void TimeService::InitGlobals() {
  std::call_once(globalInitOnce, [] { globalInitResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TimeService::TimeService(TimeSettings settings)
    : settings_(std::move(settings)), pending_(std::make_unique<Pending>()) {
  InitGlobals();
  worker_ = std::make_shared<Worker>(settings_);
  if (worker_->multi) {
    pending_->thread = std::thread([worker = worker_] { worker->Run(); });
  }
}

TimeService::~TimeService() {
  if (!pending_->thread.joinable()) return;
  worker_->Stop();
  bool finished = false;
  {
    std::unique_lock lock(worker_->mutex);
    finished = worker_->finishedChanged.wait_for(lock, kShutdownWait,
                                                 [this] { return worker_->finished; });
  }
  if (finished) {
    pending_->thread.join();
  } else {
    // It holds its own reference to the shared state and ends by itself.
    pending_->thread.detach();
  }
}

void TimeService::RequestUtcTime(TimeCallback callback) {
  const std::uint64_t id = pending_->nextId++;
  pending_->callbacks.emplace(id, Pending::Entry{JobKind::Time, std::move(callback), {}});
  ++timeRequestsInFlight_;
  connectingTime = 0.0f;
  worker_->Submit({id, JobKind::Time});
}

void TimeService::ProbeConnection(ProbeCallback callback) {
  const std::uint64_t id = pending_->nextId++;
  pending_->callbacks.emplace(id, Pending::Entry{JobKind::Probe, {}, std::move(callback)});
  worker_->Submit({id, JobKind::Probe});
}

std::size_t TimeService::CompletedWaiting() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->completed.size() + pending_->ready.size();
}

bool TimeService::AwaitResults(std::chrono::milliseconds limit) {
  std::unique_lock lock(worker_->mutex);
  // A request not yet delivered has its result on the worker's list, on ours, or not yet at all.
  return worker_->resultsChanged.wait_for(lock, limit, [this] {
    return worker_->completed.size() + pending_->ready.size() >= pending_->callbacks.size();
  });
}

std::size_t TimeService::Poll() {
  {
    std::lock_guard lock(worker_->mutex);
    for (Completion& c : worker_->completed) pending_->ready.push_back(std::move(c));
    worker_->completed.clear();
  }
  std::size_t delivered = 0;
  // One at a time from the member queue: a callback that throws leaves the rest for next time.
  while (!pending_->ready.empty()) {
    Completion c = std::move(pending_->ready.front());
    pending_->ready.pop_front();
    const auto it = pending_->callbacks.find(c.id);
    if (it == pending_->callbacks.end()) continue;
    Pending::Entry entry = std::move(it->second);
    pending_->callbacks.erase(it);
    ++delivered;
    if (entry.kind == JobKind::Time) {
      --timeRequestsInFlight_;
      if (entry.onTime) entry.onTime(c.ok, c.error, c.ok ? c.time : UtcTime::Min());
    } else if (entry.onProbe) {
      entry.onProbe(c.ok);
    }
  }
  return delivered;
}

}  // namespace vx
