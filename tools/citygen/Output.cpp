/*
 * Collects the generated files by relative path and sets them against the content folder. Write
 * and Differences rest on the same two tests: Same compares a file byte for byte, and Stale finds
 * files in the owned folders that have no entry in the map. All calls to Add and Own therefore
 * have to come before either of them.
 */
#include "tools/citygen/Output.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace citygen {
namespace fs = std::filesystem;
namespace {

bool Same(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // Comparing sizes first saves reading a file that must differ. A missing file sets the error and
  // counts as not the same.
  if (fs::file_size(file, ec) != bytes.size() || ec) return false;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> have((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  return have == bytes;
}

}  // namespace

void Output::Add(const std::string& rel, std::vector<std::uint8_t> bytes) {
  // Adding a path a second time replaces the earlier bytes.
  files_[rel] = std::move(bytes);
}

void Output::Add(const std::string& rel, const std::string& text) {
  files_[rel] = std::vector<std::uint8_t>(text.begin(), text.end());
}

std::uintmax_t Output::byteCount() const {
  std::uintmax_t n = 0;
  for (const auto& [_, bytes] : files_) n += bytes.size();
  return n;
}

std::vector<fs::path> Output::Stale() const {
  std::vector<fs::path> out;
  for (const std::string& folder : owned_) {
    std::error_code ec;
    if (!fs::is_directory(root_ / folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root_ / folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec || !it->is_regular_file()) continue;
      // Must be spelled exactly like the keys given to Add, relative and with forward slashes, or
      // a file just made would count as stale.
      const std::string rel = fs::relative(it->path(), root_).generic_string();
      if (!files_.count(rel)) out.push_back(it->path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

int Output::Write() const {
  int changed = 0;
  for (const auto& [rel, bytes] : files_) {
    const fs::path file = root_ / rel;
    // Files that already match aren't opened for writing, so they keep their modification time.
    if (Same(file, bytes)) continue;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ++changed;
  }
  for (const fs::path& p : Stale()) {
    fs::remove(p);
    // Removals count too: 3 files written and 2 removed return 5.
    ++changed;
  }
  return changed;
}

std::vector<std::string> Output::Differences() const {
  std::vector<std::string> out;
  for (const auto& [rel, bytes] : files_) {
    const fs::path file = root_ / rel;
    if (!fs::exists(file))
      out.push_back(rel + ": missing");
    else if (!Same(file, bytes))
      out.push_back(rel + ": differs");
  }
  for (const fs::path& p : Stale())
    out.push_back(fs::relative(p, root_).generic_string() + ": not made by the generator");
  return out;
}

}  // namespace citygen
