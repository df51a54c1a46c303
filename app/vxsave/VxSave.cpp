/*
 * Runs the vxsave commands: show and check decode a save file through DecodeFile, while write goes
 * the other way, from JSON text through FromJson and Encode to WriteFile. The helpers print their
 * own reason to `err` and return an empty optional or false, so the commands just turn that into
 * an exit status. Status 0 is success, 1 a file that can't be read, decoded, encoded or written,
 * and 2 a wrong command line.
 */
#include "app/vxsave/VxSave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/vxsave/SaveJson.h"
#include "engine/core/FileRead.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "platform/nrbf/Limits.h"

namespace vx::savejson {

namespace {

constexpr std::string_view kUsage =
    "usage: vxsave show FILE\n"
    "       vxsave write IN.json OUT.dat\n"
    "       vxsave check FILE\n"
    "       vxsave --help | --version\n"
    "  show    print the save file's record as JSON, members in file order\n"
    "  write   encode a JSON record (as show prints it) into a save file\n"
    "  check   exit 0 when the file decodes, 1 with the reason\n";

// Only regular files, opened without blocking and size-checked before they are read.
std::optional<std::string> ReadFile(const std::string& path, std::size_t maxBytes,
                                    std::ostream& err) {
  FileRead read = ReadWholeFile(path, maxBytes);
  if (!read) {
    err << "vxsave: " << path << " " << read.why << "\n";
    return std::nullopt;
  }
  return std::move(read.bytes);
}

// Decode gets a view of `bytes`, not a copy, so the buffer has to stay alive through the call.
std::optional<nrbf::BankRecord> DecodeFile(const std::string& path, std::ostream& err) {
  auto bytes = ReadFile(path, nrbf::kMaxFileBytes, err);
  if (!bytes) return std::nullopt;
  nrbf::DecodeResult result =
      nrbf::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!result.ok()) {
    err << "vxsave: " << path << ": " << result.error().message << " (at byte "
        << result.error().offset << ")\n";
    return std::nullopt;
  }
  return std::move(result).record();
}

// Writes beside the target and renames over it, so a failed write leaves any old file whole.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& err) {
  // The same folder means the same file system in the usual case, which rename needs. A leftover
  // file of this name is overwritten.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out so that a full disk shows in the test below. A failed open is
    // caught there too, since writing to a failed stream does nothing. The block then closes the
    // file before the rename.
    out.flush();
    if (!out) {
      err << "vxsave: cannot write " << temporary << ": " << std::strerror(errno) << "\n";
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    err << "vxsave: cannot replace " << path << ": " << std::strerror(errno) << "\n";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Nothing reaches `out` unless the file decodes, so a failed show never leaves partial JSON.
int Show(const std::string& path, std::ostream& out, std::ostream& err) {
  auto bank = DecodeFile(path, err);
  if (!bank) return 1;
  out << ToJson(*bank);
  return 0;
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
  if (!DecodeFile(path, err)) return 1;
  out << path << ": ok\n";
  return 0;
}

// Parsing and encoding finish before WriteFile is called, so bad input leaves the output path
// untouched.
int Write(const std::string& input, const std::string& output, std::ostream& err) {
  auto text = ReadFile(input, kMaxContentJsonBytes, err);
  if (!text) return 1;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = nrbf::Encode(FromJson(*text));
  } catch (const JsonError& e) {
    err << "vxsave: " << input << ": " << e.what() << "\n";
    // JsonError is a runtime_error, not an invalid_argument, so each needs its own handler.
    return 1;
  } catch (const std::invalid_argument& e) {
    err << "vxsave: " << input << ": " << e.what() << "\n";
    return 1;
  }
  return WriteFile(output, bytes, err) ? 0 : 1;
}

}  // namespace

// `args` starts at the command, without the program's name. Counts must match exactly: "show" with
// two files gets the usage text and status 2. The size test comes first in each condition because
// args[0] doesn't exist in an empty span.
int RunVxSave(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "vxsave " << VX_VERSION << "\n";
    return 0;
  }
  if (args.size() == 2 && args[0] == "show") return Show(std::string(args[1]), out, err);
  if (args.size() == 2 && args[0] == "check") return Check(std::string(args[1]), out, err);
  if (args.size() == 3 && args[0] == "write") {
    return Write(std::string(args[1]), std::string(args[2]), err);
  }
  err << kUsage;
  return 2;
}

}  // namespace vx::savejson
