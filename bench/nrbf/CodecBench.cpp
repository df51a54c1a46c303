// Encode and decode of a full profile: twelve cars, every completion list filled. Goal: each
// under 20 microseconds, since the game saves synchronously on the frame of every change.
#include <benchmark/benchmark.h>

#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "tests/nrbf/Fixtures.h"

namespace {

// Measures the profile codec in both directions on an in-memory record, and decoding alone on a
// reference file from the test fixtures. Input is prepared before each timed loop, so fixture
// building and disk reads don't count. The two full-profile cases also report throughput, based on
// the encoded size.
void BM_EncodeFullProfile(benchmark::State& state) {
  const vx::nrbf::BankRecord bank = vx::nrbf::testing::FullProfile();
  for (auto _ : state) {
    auto bytes = vx::nrbf::Encode(bank);
    benchmark::DoNotOptimize(bytes.data());
  }
  // Encodes once more after timing has ended, just to learn the size; iterations times that size
  // gives the bytes handled.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(vx::nrbf::Encode(bank).size()));
}
BENCHMARK(BM_EncodeFullProfile);

void BM_DecodeFullProfile(benchmark::State& state) {
  const auto bytes = vx::nrbf::Encode(vx::nrbf::testing::FullProfile());
  for (auto _ : state) {
    auto result = vx::nrbf::Decode(bytes);
    if (!result.ok()) state.SkipWithError(result.error().message.c_str());
    benchmark::DoNotOptimize(&result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeFullProfile);

void BM_DecodeReferenceFile(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = vx::nrbf::testing::ReadBytes(vx::nrbf::testing::ReferencePath("reference-basic.dat"));
  } catch (const std::exception& e) {
    // An unreadable file is reported as this benchmark's error, instead of an exception ending the
    // whole run.
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    auto result = vx::nrbf::Decode(bytes);
    if (!result.ok()) state.SkipWithError(result.error().message.c_str());
    benchmark::DoNotOptimize(&result);
  }
}
BENCHMARK(BM_DecodeReferenceFile);

}  // namespace
