/*
 * Gives record codes readable names, and builds and recognises the class names of generic lists.
 * CarListClass and ParseListClass share one prefix and suffix, so a name built by the first is
 * accepted by the second as long as the library name holds no ']'.
 */
#include "platform/nrbf/Format.h"

#include <array>

namespace vx::nrbf {

namespace {
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kListSuffix = "]]";
}  // namespace

std::string_view RecordTypeName(std::uint8_t code) {
  // The position is the code, so entries must keep their order and unused codes their
  // placeholders. Code 22 is the last; 23 and above fall back to "undefined".
  static constexpr std::array<std::string_view, 23> kNames{
      "serialisation header",
      "class with id",
      "system class with members",
      "class with members",
      "system class with members and types",
      "class with members and types",
      "object string",
      "binary array",
      "typed primitive",
      "member reference",
      "object null",
      "message end",
      "library",
      "null run",
      "null run",
      "primitive array",
      "object array",
      "string array",
      "undefined",
      "undefined",
      "undefined",
      "method call",
      "method return",
  };
  return code < kNames.size() ? kNames[code] : "undefined";
}

std::string CarListClass(std::string_view library) {
  std::string name;
  name.reserve(kListPrefix.size() + kCarClass.size() + 2 + library.size() + kListSuffix.size());
  name.append(kListPrefix).append(kCarClass).append(", ").append(library).append(kListSuffix);
  return name;
}

// Leaves `element` untouched when it returns false.
bool ParseListClass(std::string_view name, ListElement& element) {
  // Prefix and suffix cannot overlap, so a name passing both tests has at least 37 characters and
  // the subtraction below cannot wrap.
  if (!name.starts_with(kListPrefix) || !name.ends_with(kListSuffix)) return false;
  std::string_view argument =
      name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - kListSuffix.size());
  // The argument is "<type>, <assembly>"; the assembly is free text, the type must be ours.
  std::size_t comma = argument.find(',');
  if (comma == std::string_view::npos || argument.find(']') != std::string_view::npos) {
    return false;
  }
  // For "DataCars, VXDrive" the comma is at 8, which leaves "DataCars"; the match is exact.
  std::string_view type = argument.substr(0, comma);
  if (type == "System.Boolean") {
    element = ListElement::Bool;
    return true;
  }
  if (type == kCarClass) {
    element = ListElement::Car;
    return true;
  }
  return false;
}

}  // namespace vx::nrbf
