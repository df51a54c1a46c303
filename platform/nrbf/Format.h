#pragma once
// Record and type codes of the MS-NRBF format, limited to what the save file needs, and the
// type names its generic lists carry.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::nrbf {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// Names a record type byte, or "undefined" for the codes the format leaves unused.
std::string_view RecordTypeName(std::uint8_t code);

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Int32 = 8,
  Single = 11,
  DateTime = 13,
};

enum class BinaryArrayType : std::uint8_t { Single = 0 };

inline constexpr std::string_view kBankClass = "DataBank";
inline constexpr std::string_view kCarClass = "DataCars";
inline constexpr std::string_view kCarArrayClass = "DataCars[]";
inline constexpr std::string_view kBoolListClass =
    "System.Collections.Generic.List`1[[System.Boolean, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// The generic list of DataCars names the library that holds DataCars.
std::string CarListClass(std::string_view library);

enum class ListElement { Bool, Car };
// Which list a system class name denotes, whatever library or version its argument names;
// false for anything else.
bool ParseListClass(std::string_view name, ListElement& element);

}  // namespace vx::nrbf
