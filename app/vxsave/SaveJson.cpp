/*
 * Turns a bank record into JSON text and back, with the same member tables driving both
 * directions: each entry gives a name, a type tag and access to the field. Writer walks a table
 * and appends to one string, going through Object again for each car in a list. Reading first
 * parses the text into a JSON document, with FloatParser rounding numbers on the way, then
 * ReadObject copies the document's members onto a default record. A value that doesn't fit is
 * reported through Wrong with its path. A new member type needs a case in both Writer::Value and
 * ReadObject.
 */
#include "app/vxsave/SaveJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/nrbf/Limits.h"

namespace vx::savejson {

namespace {

using nrbf::BankRecord;
using nrbf::CarRecord;
using nrbf::Member;
using nrbf::MemberType;
using Flags = std::optional<std::vector<bool>>;
using Cars = std::optional<std::vector<CarRecord>>;
using Json = nlohmann::json;

// Written by hand rather than through the JSON library, which would print a float widened to
// double (0.4125f as 0.41249999403953552) instead of its own shortest form.
class Writer {
 public:
  // Moves the text out, so call it once, after the last Object.
  std::string Take() { return std::move(out_); }

  // Writes the opening brace at the current position, so the caller indents first where needed.
  // `depth` is the level of the closing brace: at depth 0 members get two spaces and the brace
  // none, at depth 2 six and four.
  template <class Record, std::size_t N>
  void Object(const Record& record, const std::array<Member<Record>, N>& members, int depth) {
    out_ += "{";
    bool first = true;
    for (const auto& m : members) {
      out_ += first ? "\n" : ",\n";
      first = false;
      Indent(depth + 1);
      String(m.name);
      out_ += ": ";
      Value(record, m, depth + 1);
    }
    out_ += "\n";
    Indent(depth);
    out_ += "}";
  }

 private:
  void Indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }
  // dump() adds the quotes and escapes quotes, backslashes and control characters.
  void String(std::string_view text) { out_ += Json(text).dump(); }

  void Float(float value) {
    if (std::isnan(value)) {
      out_ += "\"NaN\"";
    } else if (std::isinf(value)) {
      out_ += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else if (value == 0.0f && std::signbit(value)) {
      out_ += "-0.0";  // "-0" would read back as the integer 0
    } else {
      // Without a precision, to_chars gives the shortest text that reads back to the same float,
      // well within 32 characters. A whole value such as 5.0f comes out as "5", an integer in
      // JSON, which Single accepts.
      char text[32];
      auto end = std::to_chars(text, text + sizeof text, value).ptr;
      out_.append(text, end);
    }
  }

  // A missing list and an empty one are different states, null and [], and ReadFlags keeps them
  // apart.
  void WriteFlags(const savejson::Flags& flags) {
    if (!flags) {
      out_ += "null";
      return;
    }
    out_ += "[";
    for (std::size_t i = 0; i < flags->size(); ++i) {
      out_ += i ? ", " : "";
      out_ += (*flags)[i] ? "true" : "false";
    }
    out_ += "]";
  }

  // The tag picks the type given to Of, so both must match the field behind the table entry.
  // BoolArray and BoolList differ in the save format but share one field type here.
  template <class Record>
  void Value(const Record& record, const Member<Record>& m, int depth) {
    switch (m.type) {
      case MemberType::Bool:
        out_ += m.template Of<bool>(record) ? "true" : "false";
        break;
      case MemberType::Int32:
        out_ += std::to_string(m.template Of<std::int32_t>(record));
        break;
      case MemberType::Single:
        Float(m.template Of<float>(record));
        break;
      case MemberType::String:
        String(m.template Of<std::string>(record));
        break;
      case MemberType::BoolArray:
      case MemberType::BoolList:
        WriteFlags(m.template Of<savejson::Flags>(record));
        break;
      case MemberType::DateTime: {
        const auto& time = m.template Of<nrbf::DateTime>(record);
        out_ += "{\"ticks\": " + std::to_string(time.ticks) +
                ", \"kind\": " + std::to_string(time.kind) + "}";
        break;
      }
      case MemberType::CarList: {
        const auto& cars = m.template Of<Cars>(record);
        if (!cars) {
          out_ += "null";
        } else if (cars->empty()) {
          out_ += "[]";
        } else {
          out_ += "[\n";
          for (std::size_t i = 0; i < cars->size(); ++i) {
            // Object doesn't indent its own opening brace, so a car in a list needs this.
            Indent(depth + 1);
            Object((*cars)[i], nrbf::kCarMembers, depth + 1);
            out_ += i + 1 < cars->size() ? ",\n" : "\n";
          }
          Indent(depth);
          out_ += "]";
        }
        break;
      }
    }
  }

  std::string out_;
};

// Rounds every number with a fraction or exponent to float from its own text before it enters
// the document. Rounding to double first and then to float lands a text on the wrong float now
// and then (7.038531e-26 is one), which would break show-then-write round trips.
class FloatParser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using json_sax_dom_parser::json_sax_dom_parser;

  // Hides the base method rather than overriding it; it is called because sax_parse is a template
  // on the handler's type. Integers too big for 64 bits arrive here as well. When the text is
  // outside float's range, as 1e39 is, from_chars reports an error and the double stays as parsed,
  // so that Single can refuse it.
  bool number_float(Json::number_float_t value, const std::string& text) {
    float narrow;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), narrow);
    if (error == std::errc() && end == text.data() + text.size()) value = narrow;
    return json_sax_dom_parser::number_float(value, text);
  }
};

// Being noreturn lets Integer and Single end in a call to it without a return value.
[[noreturn]] void Wrong(const std::string& path, std::string_view want) {
  throw JsonError("member " + path + ": expected " + std::string(want));
}

// The library stores non-negative integers as unsigned, so the two kinds are tested apart:
// 18446744073709551615 read as signed would pass for -1. The unsigned branch doesn't test `low`,
// so callers must pass a `low` of at most 0 and a `high` that isn't negative. Numbers written as
// 1.0 or 1e3 are floats to the parser and are refused.
std::int64_t Integer(const Json& value, const std::string& path, std::int64_t low,
                     std::int64_t high, std::string_view want) {
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    auto n = value.get<std::int64_t>();
    if (n >= low && n <= high) return n;
  } else if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(high)) return static_cast<std::int64_t>(n);
  }
  Wrong(path, want);
}

float Single(const Json& value, const std::string& path) {
  if (value.is_number()) {
    const double wide = value.get<double>();
    // Finite doubles beyond the float range would turn into infinities silently.
    if (std::abs(wide) > std::numeric_limits<float>::max()) Wrong(path, "a 32-bit float");
    // Exact for values FloatParser has already rounded; plain integers are rounded to float here.
    return static_cast<float>(wide);
  }
  if (value == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (value == "Infinity") return std::numeric_limits<float>::infinity();
  if (value == "-Infinity") return -std::numeric_limits<float>::infinity();
  Wrong(path, "a number");
}

// The size is checked before memory is reserved. A wrong element is named by its index, as in
// "member X[3]: expected true or false".
Flags ReadFlags(const Json& value, const std::string& path, std::size_t cap) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_array()) Wrong(path, "an array of true/false, or null");
  if (value.size() > cap) Wrong(path, "at most " + std::to_string(cap) + " elements");
  std::vector<bool> flags;
  flags.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_boolean()) Wrong(path + "[" + std::to_string(i) + "]", "true or false");
    flags.push_back(value[i].get<bool>());
  }
  return flags;
}

// Fields may come in either order, and one left out keeps the default of nrbf::DateTime.
nrbf::DateTime ReadDateTime(const Json& value, const std::string& path) {
  if (!value.is_object()) Wrong(path, "an object {\"ticks\": N, \"kind\": K}");
  nrbf::DateTime time;
  for (const auto& [key, item] : value.items()) {
    if (key == "ticks") {
      time.ticks = Integer(item, path + ".ticks", 0, nrbf::kMaxDateTimeTicks,
                           "a tick count from 0 to " + std::to_string(nrbf::kMaxDateTimeTicks));
    } else if (key == "kind") {
      time.kind = static_cast<int>(Integer(item, path + ".kind", 0, 3, "a kind from 0 to 3"));
    } else {
      throw JsonError("member " + path + " has no field '" + key + "'");
    }
  }
  return time;
}

// Declared ahead because ReadCars and ReadObject call each other.
template <class Record, std::size_t N>
void ReadObject(const Json& object, const std::array<Member<Record>, N>& members,
                const std::string& prefix, Record& record);

Cars ReadCars(const Json& value, const std::string& path) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_array()) Wrong(path, "an array of cars, or null");
  if (value.size() > static_cast<std::size_t>(nrbf::kMaxCarArrayLength)) {
    Wrong(path, "at most " + std::to_string(nrbf::kMaxCarArrayLength) + " cars");
  }
  // Sized up front, after the cap check, so each car is filled in place from its default values.
  std::vector<CarRecord> cars(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    ReadObject(value[i], nrbf::kCarMembers, path + "[" + std::to_string(i) + "]", cars[i]);
  }
  return cars;
}

// Writes into `record` as it goes, so a throw leaves it half filled; callers must drop it then, as
// FromJson does. The document holds keys sorted, so of several bad members the alphabetically
// first is reported. When a key is repeated in the text, the last value wins.
template <class Record, std::size_t N>
void ReadObject(const Json& object, const std::array<Member<Record>, N>& members,
                const std::string& prefix, Record& record) {
  if (!object.is_object()) {
    throw JsonError((prefix.empty() ? std::string("the profile") : "member " + prefix) +
                    ": expected an object");
  }
  // Builds paths such as X[0].Y for a member inside a car, while top-level names stand bare.
  const std::string dot = prefix.empty() ? "" : prefix + ".";
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    const Json& value = item.value();
    const auto* found =
        std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.name == key; });
    if (found == members.end()) {
      throw JsonError("unknown member " + dot + key);
    }
    const Member<Record>& m = *found;
    const std::string path = dot + key;
    switch (m.type) {
      case MemberType::Bool:
        if (!value.is_boolean()) Wrong(path, "true or false");
        m.template Of<bool>(record) = value.template get<bool>();
        break;
      case MemberType::Int32:
        // Integer has checked the range, so the cast loses nothing.
        m.template Of<std::int32_t>(record) = static_cast<std::int32_t>(
            Integer(value, path, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max(), "a 32-bit integer"));
        break;
      case MemberType::Single:
        m.template Of<float>(record) = Single(value, path);
        break;
      case MemberType::String:
        if (!value.is_string()) Wrong(path, "a string");
        m.template Of<std::string>(record) = value.template get<std::string>();
        // Counts UTF-8 bytes, not characters: "é" takes two.
        if (m.template Of<std::string>(record).size() >
            static_cast<std::size_t>(nrbf::kMaxStringBytes)) {
          Wrong(path, "at most " + std::to_string(nrbf::kMaxStringBytes) + " bytes");
        }
        break;
      case MemberType::BoolArray:
      case MemberType::BoolList:
        m.template Of<Flags>(record) =
            ReadFlags(value, path, static_cast<std::size_t>(nrbf::kMaxBoolArrayLength));
        break;
      case MemberType::CarList:
        m.template Of<Cars>(record) = ReadCars(value, path);
        break;
      case MemberType::DateTime:
        m.template Of<nrbf::DateTime>(record) = ReadDateTime(value, path);
        break;
    }
  }
}

}  // namespace

std::string ToJson(const BankRecord& bank) {
  Writer writer;
  writer.Object(bank, nrbf::kBankMembers, 0);
  return writer.Take() + "\n";
}

// The parser fills `json` through a reference, and the record is built only after the whole text
// has parsed.
BankRecord FromJson(std::string_view text) {
  Json json;
  try {
    FloatParser parser(json);
    Json::sax_parse(text, &parser);
  } catch (const Json::parse_error& e) {
    throw JsonError(std::string("not JSON: ") + e.what());
  }
  BankRecord bank;
  ReadObject(json, nrbf::kBankMembers, "", bank);
  return bank;
}

}  // namespace vx::savejson
