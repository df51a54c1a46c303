#pragma once
// What the reader gives back: the profile, or why and where the bytes were refused.
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "platform/nrbf/BankRecord.h"

namespace vx::nrbf {

struct DecodeError {
  std::string message;
  // Byte offset into the file of the field at fault (the file's size when it ends too soon).
  std::size_t offset = 0;
};

class DecodeResult {
 public:
  DecodeResult(BankRecord record) : value_(std::move(record)) {}
  DecodeResult(DecodeError error) : value_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<BankRecord>(value_); }
  explicit operator bool() const { return ok(); }

  // Valid only when ok().
  const BankRecord& record() const& { return std::get<BankRecord>(value_); }
  BankRecord&& record() && { return std::get<BankRecord>(std::move(value_)); }
  // Valid only when !ok().
  const DecodeError& error() const { return std::get<DecodeError>(value_); }

 private:
  std::variant<BankRecord, DecodeError> value_;
};

}  // namespace vx::nrbf
