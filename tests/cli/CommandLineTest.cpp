// Every program run from the command line as a newcomer would: --help and --version answer,
// a mistake on the command line is exit 2 with the reason and the usage, and a scripted run
// with a failed line is exit 1.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kBin = VX_BINARY_DIR;
const std::string kHeadless = kBin + "/app/headless/vxdrive-headless";

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CommandLineTest : public ::testing::Test {
 protected:
  // Runs `command` (already quoted as the shell wants it) with no input.
  Outcome Shell(const std::string& command) {
    const auto out = dir_.path() / "out", err = dir_.path() / "err";
    const std::string line =
        command + " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(line.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }
  // The headless runner on a data folder of its own, with a time endpoint that refuses at once.
  Outcome Headless(const std::string& flags) {
    return Shell(kHeadless + " --data '" + data_.string() +
                 "' --time-endpoint https://127.0.0.1:1/ " + flags);
  }
  std::string Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / name) << text;
    return (dir_.path() / name).string();
  }
  ScratchDir dir_{"vx-cli"};
  std::filesystem::path data_ = dir_.path() / "data";
};

TEST_F(CommandLineTest, EveryProgramAnswersHelpAndVersion) {
  const char* programs[] = {"app/headless/vxdrive-headless",
                            "app/game/vxdrive",
                            "app/vxsave/vxsave",
                            "app/timeserver/vxdrive-timeserver",
                            "tools/cargen/vx_cargen",
                            "tools/citygen/vx_citygen",
                            "tools/contactsheet/vx_contactsheet",
                            "tools/decalgen/vx_decalgen",
                            "tools/garageart/vx_garageart",
                            "tools/hudart/vx_hudart",
                            "tools/missiongen/vx_missiongen",
                            "tools/shattergen/vx_shattergen",
                            "tools/soundgen/vx_soundgen"};
  for (const char* program : programs) {
    const std::string path = kBin + "/" + program;
    if (!std::filesystem::exists(path)) continue;  // a program this build has no libraries for
    const std::string name = std::filesystem::path(program).filename();
    SCOPED_TRACE(name);
    Outcome help = Shell(path + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("usage: " + name));
    Outcome version = Shell(path + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, name + " " VX_VERSION "\n");
  }
}

TEST_F(CommandLineTest, BadFlagsAreExitTwoWithTheReasonAndTheUsage) {
  const std::string folder = dir_.path().string();
  const std::pair<std::string, std::string> cases[] = {
      {"--seconds nan", "--seconds needs a number of seconds from 0 up to 1e+06, not \"nan\""},
      {"--seconds inf", "--seconds needs a number of seconds"},
      {"--seconds -1", "--seconds needs a number of seconds"},
      {"--seconds 1e300", "--seconds needs a number of seconds"},
      {"--seconds 5s", "--seconds needs a number of seconds"},
      {"--dt nan", "--dt needs a number of seconds above 0 up to 1, not \"nan\""},
      {"--dt 0", "--dt needs a number of seconds above 0"},
      {"--dt 2", "--dt needs a number of seconds above 0"},
      {"--secnods 3", "unknown flag --secnods"},
      {"--time-endpiont https://x.invalid/", "unknown flag --time-endpiont"},
      {"--time-connect-timeout nan", "--time-connect-timeout should be a positive number"},
      {"--time-transfer-timeout=-5", "--time-transfer-timeout should be a positive number"},
      {"--time-endpoint=", "--time-endpoint should not be empty"},
      {"--data ''", "--data needs a folder or file, not an empty name"},
      {"--content ''", "--content needs a folder or file, not an empty name"},
      {"--script '" + folder + "'", "--script " + folder + " is a folder, not a script file"},
      {"--script", "--script needs a value"},
  };
  for (const auto& [flags, why] : cases) {
    SCOPED_TRACE(flags);
    Outcome r = Headless(flags);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, StartsWith("vxdrive-headless: " + why));
    EXPECT_THAT(r.err, HasSubstr("\nusage: vxdrive-headless"));
    EXPECT_EQ(r.out, "");  // nothing ran
  }
  EXPECT_FALSE(std::filesystem::exists(data_));  // not even the data folder was made
  // The window's own flags are checked the same way.
  Outcome game = Shell(kBin + "/app/game/vxdrive --size 10x10");
  if (std::filesystem::exists(kBin + "/app/game/vxdrive")) {
    EXPECT_EQ(game.status, 2);
    EXPECT_THAT(game.err, StartsWith("vxdrive: --size needs WIDTHxHEIGHT"));
  }
}

TEST_F(CommandLineTest, AScriptedRunWithAFailedLineExitsOne) {
  Outcome good = Headless("--script " + Put("good.script", "0.5 log fine\n1 quit\n"));
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_THAT(good.out, HasSubstr("fine"));

  Outcome bad = Headless(
      "--script " + Put("bad.script", "0.5 press Nowhere/Button\n0.6 log still running\n1 quit\n"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_THAT(bad.out, HasSubstr("script line 1 (press): no shown object \"Nowhere/Button\""));
  EXPECT_THAT(bad.out, HasSubstr("still running"));  // the rest of the script ran
  EXPECT_THAT(bad.out, HasSubstr("script: 1 line failed"));

  Outcome nan = Headless("--script " + Put("nan.script", "0.5 log a\nnan log b\n1 quit\n"));
  EXPECT_EQ(nan.status, 1);
  EXPECT_THAT(nan.out, HasSubstr("line 2: the time \"nan\" is not a number of seconds"));

  // An await that times out ends the run there.
  Outcome late = Headless("--script " +
                          Put("late.script", "0 await 0.5 never logged\n+0 log after the wait\n"));
  EXPECT_EQ(late.status, 1);
  EXPECT_THAT(late.out,
              HasSubstr("script line 1 (await): no log line with \"never logged\" within"));
  EXPECT_THAT(late.out, ::testing::Not(HasSubstr("after the wait")));

  // A FIFO where the script should be: refused at once, never waited on.
  const auto fifo = dir_.path() / "fifo.script";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Outcome blocked = Headless("--script '" + fifo.string() + "'");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_THAT(blocked.out, HasSubstr(fifo.string() + " is a FIFO, not a file"));
}

}  // namespace
}  // namespace vx::test
