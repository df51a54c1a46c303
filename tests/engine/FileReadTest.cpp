// Files that are not what they seem: every kind is refused at once, with the reason, before a
// byte is read; none blocks, none fills memory.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/content/JsonText.h"
#include "engine/content/ObjectDesc.h"
#include "engine/core/FileRead.h"
#include "tests/support/TestSupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Status = FileRead::Status;

class FileReadTest : public ::testing::Test {
 protected:
  // Binary mode keeps the byte count equal to the text's length, which the size cases rely on.
  fs::path Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  // Must stay declared before dir_, which is initialised from it.
  test::ScratchDir scratch_{"vx-fileread"};
  fs::path dir_ = scratch_.path();
};

TEST_F(FileReadTest, OnlyRegularFilesWithinTheCapAreRead) {
  const fs::path fifo = dir_ / "fifo";
  // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero");
  // The link points at itself, so resolving it fails. That counts as unreadable, not as missing.
  fs::create_symlink("loop", dir_ / "loop");
  // Reading /proc/self/mem from offset 0 is an I/O error, even for root.
  fs::create_symlink("/proc/self/mem", dir_ / "mem");
  const fs::path sparse = dir_ / "sparse";
  Put("sparse", "");
  // 2 << 30 is 2147483648 bytes, computed in a wide type because it does not fit a 32-bit int.
  // Growing the file this way writes no data, so the test stays quick.
  fs::resize_file(sparse, std::uintmax_t{2} << 30);
  struct Case {
    fs::path path;
    Status status;
    const char* why;
  };
  // With a cap of 5, "12345" is the largest file accepted and "123456" the smallest refused.
  // Entries are built in order, so "ok" already exists when the last one treats it as a folder.
  const Case cases[] = {
      {Put("ok", "12345"), Status::Ok, ""},
      {Put("empty", ""), Status::Ok, ""},
      {Put("six", "123456"), Status::TooLarge, "is 6 bytes, more than the 5 allowed"},
      {dir_ / "none", Status::Missing, "does not exist"},
      {dir_, Status::NotAFile, "is a folder, not a file"},
      {fifo, Status::NotAFile, "is a FIFO, not a file"},
      {dir_ / "zero", Status::NotAFile, "is a device, not a file"},
      {sparse, Status::TooLarge, "is 2147483648 bytes, more than the 5 allowed"},
      {dir_ / "loop", Status::Unreadable, "cannot be read: "},
      {dir_ / "mem", Status::Unreadable, "cannot be read: Input/output error"},
      {dir_ / "ok" / "x", Status::Unreadable, "cannot be read: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    FileRead r = ReadWholeFile(c.path, 5);
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.why, HasSubstr(c.why));
    // A refused read must not hand back part of the content.
    if (c.status != Status::Ok) {
      EXPECT_TRUE(r.bytes.empty());
    }
  }
  EXPECT_EQ(ReadWholeFile(dir_ / "ok", 5).bytes, "12345");
  if (::geteuid() != 0) {  // root reads whatever the mode says
    fs::permissions(dir_ / "ok", fs::perms::none);
    EXPECT_EQ(ReadWholeFile(dir_ / "ok", 5).status, Status::Unreadable);
  }
}

TEST_F(FileReadTest, JsonErrorsHaveALineAndAColumnAndDeepNestingIsRefused) {
  Json j;
  std::string why;
  // The broken word stands on the third line, counted from 1. The reason keeps the parser's
  // wording but not its exception prefix.
  EXPECT_FALSE(ReadJsonFile(Put("bad.json", "{\n  \"a\": 1,\n  \"b\": tru\n}"), 1 << 20, j, why));
  EXPECT_THAT(why, ::testing::StartsWith("has an error at line 3, column "));
  EXPECT_THAT(why, HasSubstr("syntax error while parsing value"));
  EXPECT_THAT(why, ::testing::Not(HasSubstr("json.exception")));

  // Scene content nests objects in "children" lists; 20,000 of them once overflowed the stack.
  std::string deep;
  // Each round adds 27 characters and two levels, one for the object and one for its list.
  for (int i = 0; i < 20000; ++i) deep += "{\"name\": \"a\", \"children\": [";
  // After 128 rounds the depth is exactly 256, so the next brace, at column 128 * 27 + 1 = 3457,
  // is the first one too deep. The text is never closed, yet depth is the error reported.
  EXPECT_FALSE(ParseJsonText(deep, j, why));
  EXPECT_EQ(
      why, "line 1, column " + std::to_string(128 * 27 + 1) + ": nested more than 256 levels deep");
  // Brackets inside strings are text, and the deepest allowed file parses.
  std::string ok =
      std::string(kMaxJsonDepth, '[') + "\"[[{\\\"\"" + std::string(kMaxJsonDepth, ']');
  // The string holds two brackets, a brace and an escaped quote. Counting them, or ending the
  // string at that quote, would put a file of exactly the allowed depth over the limit.
  EXPECT_TRUE(ParseJsonText(ok, j, why)) << why;

  const fs::path scene = Put("Deep.json", "{\"objects\": [" + deep);
  SceneDesc desc = ParseSceneFile(scene.string(), "Deep");
  EXPECT_TRUE(desc.roots.empty());
  // A file that cannot be parsed yields no roots and a single problem, so the caller gets a
  // description either way.
  EXPECT_THAT(desc.problems, ::testing::ElementsAre(HasSubstr("nested more than 256 levels")));
  EXPECT_THAT(ParseSceneFile(dir_.string(), "Folder").problems,
              ::testing::ElementsAre("is a folder, not a file"));
}

}  // namespace
}  // namespace vx
