// The loopback endpoint's certificates and port handling; its answers are exercised through the
// time client in TimeServiceTest.
#include "app/timeserver/LoopbackTimeServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "TempFolder.h"
#include "app/timeserver/CertificateStore.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty string and no error, so callers that
// compare contents must first rule out empty ones.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::vector<std::string> kHosts = {"127.0.0.1", "localhost"};

TEST(CertificateStore, ReusesSoundFilesAndRenewsTheRest) {
  struct Case {
    const char* name;
    // Runs between the two EnsureCertificates calls and gets the paths the first one returned. The
    // CA's key is reached as ca-key.pem beside the CA certificate.
    std::function<void(const CertificateFiles&)> change;
    std::vector<std::string> hosts;
    // Kept means the same bytes after the second call. Both rows that spoil the CA expect a new
    // server certificate too, since one signed by the old CA would not verify against the new.
    bool caKept;
    bool serverKept;
  };
  const Case kCases[] = {
      {"nothing changed", [](const CertificateFiles&) {}, kHosts, true, true},
      {"other host names", [](const CertificateFiles&) {}, {"localhost", "::1"}, true, false},
      {"fewer host names", [](const CertificateFiles&) {}, {"127.0.0.1"}, true, true},
      {"server key damaged",
       [](const CertificateFiles& f) { std::ofstream(f.serverKey) << "not a key"; }, kHosts, true,
       false},
      {"server certificate missing", [](const CertificateFiles& f) { fs::remove(f.serverCert); },
       kHosts, true, false},
      {"CA damaged", [](const CertificateFiles& f) { std::ofstream(f.caCert) << "junk"; }, kHosts,
       false, false},
      {"CA key missing",
       [](const CertificateFiles& f) { fs::remove(f.caCert.parent_path() / "ca-key.pem"); }, kHosts,
       false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const timetest::TempFolder folder;
    const CertificateFiles first = EnsureCertificates(folder.path(), kHosts);
    const std::string ca = Contents(first.caCert);
    const std::string server = Contents(first.serverCert);
    // Without these two checks, a pair of missing files would compare equal and pass as kept.
    ASSERT_FALSE(ca.empty());
    ASSERT_FALSE(server.empty());
    c.change(first);
    const CertificateFiles second = EnsureCertificates(folder.path(), c.hosts);
    // Comparing two bools lets one line demand both outcomes: unchanged bytes where the row says
    // kept, changed bytes where it does not.
    EXPECT_EQ(Contents(second.caCert) == ca, c.caKept);
    EXPECT_EQ(Contents(second.serverCert) == server, c.serverKept);
  }
}

TEST(CertificateStore, KeepsPrivateKeysToTheOwner) {
  const timetest::TempFolder folder;
  const CertificateFiles files = EnsureCertificates(folder.path(), kHosts);
  for (const fs::path& key : {files.serverKey, folder.path() / "ca-key.pem"}) {
    struct stat info {};
    ASSERT_EQ(::stat(key.c_str(), &info), 0) << key;
    // The mask 0077 covers the permission bits of group and others: mode 0600 leaves 0 and passes,
    // 0640 leaves 040 and fails.
    EXPECT_EQ(info.st_mode & 0077, 0u) << key;
  }
}

TEST(CertificateStore, RefusesUnusableHostNames) {
  const timetest::TempFolder folder;
  // The first element spells out its type so that the list's type can be deduced; the bare braces
  // after it convert to it. The rows are no host at all, an empty name, a comma and a space.
  for (const std::vector<std::string>& hosts :
       {std::vector<std::string>{}, {""}, {"a,b"}, {"two words"}}) {
    EXPECT_THROW(EnsureCertificates(folder.path(), hosts), std::runtime_error);
  }
}

TEST(LoopbackTimeServer, KeepsItsCaAcrossRestarts) {
  const timetest::TempFolder data;
  LoopbackTimeServerOptions options;
  options.dataFolder = data.path();
  // Declared outside the block so that it outlives the first server, which must be gone before the
  // second starts on the same folder.
  std::string firstCa;
  {
    const LoopbackTimeServer first(options);
    EXPECT_EQ(first.certificates().caCert, data.path() / "timeserver" / "ca.pem");
    EXPECT_EQ(first.ClientSettings().caFile, first.certificates().caCert.string());
    EXPECT_EQ(first.ClientSettings().endpoint, first.endpoint());
    firstCa = Contents(first.certificates().caCert);
  }
  const LoopbackTimeServer second(options);
  EXPECT_EQ(Contents(second.certificates().caCert), firstCa);
}

TEST(LoopbackTimeServer, RefusesAPortInUse) {
  const timetest::TempFolder data;
  LoopbackTimeServerOptions options;
  options.dataFolder = data.path();
  const LoopbackTimeServer first(options);
  // Port 0 asks a socket bind for any free port, so passing it on below would not provoke a clash.
  ASSERT_NE(first.port(), 0);
  EXPECT_EQ(first.endpoint(), "https://127.0.0.1:" + std::to_string(first.port()) + "/");
  // The first server is still alive here and holds this port; the data folder stays the same.
  options.port = first.port();
  EXPECT_THROW(LoopbackTimeServer{options}, std::runtime_error);
}

}  // namespace
}  // namespace vx
