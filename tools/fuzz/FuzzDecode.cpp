// libFuzzer target for the save-file reader. Besides surviving any bytes, the reader must only
// accept what the writer can write again: an accepted file re-encodes, and the re-encoding
// reads back to the same bytes once more.
#include <cstddef>
#include <cstdint>

#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::nrbf::DecodeResult result = vx::nrbf::Decode({data, size});
  if (!result.ok()) {
    if (result.error().offset > size || result.error().message.empty()) __builtin_trap();
    return 0;
  }
  const auto once = vx::nrbf::Encode(result.record());
  vx::nrbf::DecodeResult again = vx::nrbf::Decode(once);
  if (!again.ok() || vx::nrbf::Encode(again.record()) != once) __builtin_trap();
  return 0;
}
