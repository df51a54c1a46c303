#pragma once
// How each kind of member is typed in a class record's metadata.
#include "platform/nrbf/Format.h"
#include "platform/nrbf/Member.h"

namespace vx::nrbf {

struct WireType {
  BinaryType binary;
  // The primitive of a Primitive or PrimitiveArray member; unused otherwise.
  PrimitiveType primitive = PrimitiveType::Boolean;
};

constexpr WireType WireTypeOf(MemberType type) {
  switch (type) {
    case MemberType::Bool:
      return {BinaryType::Primitive, PrimitiveType::Boolean};
    case MemberType::Int32:
      return {BinaryType::Primitive, PrimitiveType::Int32};
    case MemberType::Single:
      return {BinaryType::Primitive, PrimitiveType::Single};
    case MemberType::DateTime:
      return {BinaryType::Primitive, PrimitiveType::DateTime};
    case MemberType::String:
      return {BinaryType::String};
    case MemberType::BoolArray:
      return {BinaryType::PrimitiveArray, PrimitiveType::Boolean};
    case MemberType::BoolList:
      return {BinaryType::SystemClass};
    case MemberType::CarList:
      return {BinaryType::SystemClass};
  }
  return {BinaryType::Object};
}

}  // namespace vx::nrbf
