/*
 * Keeps a private CA and a server certificate signed by it in a folder, and makes new ones when
 * the stored ones do not pass. Under a folder lock, EnsureCertificates checks the CA pair first,
 * then the server pair against that CA and the wanted hosts. A pair that fails is replaced as a
 * whole, and a new CA forces a new server pair. NewCert and AddExtension build a certificate, and
 * Sign must come last because the signature covers the extensions. Stored files that cannot be
 * read count as absent, while failures in making new ones throw.
 */
#include "app/timeserver/CertificateStore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vx {
namespace {

namespace fs = std::filesystem;

// The longer CA lifetime lets the server certificate be renewed while ca.pem stays the same for
// clients that hold it.
constexpr long kCaDays = 3650;
constexpr long kServerDays = 825;
constexpr long kSecondsPerDay = 86'400;

// One deleter with an overload for each OpenSSL type owned here, so a throw halfway through still
// frees what was made.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

// Adds the oldest entry of OpenSSL's error queue to the message, then empties the queue so that
// leftovers do not turn up in a later, unrelated failure. Code that tolerates failed OpenSSL calls
// clears the queue for the same reason.
[[noreturn]] void Fail(const std::string& what) {
  std::string text = what;
  if (const unsigned long code = ERR_get_error(); code != 0) {
    char detail[256];
    ERR_error_string_n(code, detail, sizeof detail);
    text += ": ";
    text += detail;
  }
  ERR_clear_error();
  throw std::runtime_error(text);
}

bool IsIpAddress(const std::string& host) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// Writes next to the target and renames, so a reader never sees half a file.
void WriteFile(const fs::path& path, const std::string& bytes, mode_t mode) {
  const fs::path temp = path.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0)
    throw std::runtime_error("cannot write " + temp.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  // write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
  // `done`.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close can change errno, so the value is kept for the message first.
      const int err = errno;
      ::close(fd);
      throw std::runtime_error("cannot write " + temp.string() + ": " + std::strerror(err));
    }
    done += static_cast<std::size_t>(n);
  }
  // The bytes are flushed before the rename; otherwise a crash could leave the final name on a
  // file with missing contents.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    throw std::runtime_error("cannot write " + temp.string() + ": " + std::strerror(errno));
  }
  fs::rename(temp, path);
}

std::string ToPem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) Fail("cannot encode a certificate");
  char* data = nullptr;
  // `data` points into the BIO's own buffer, so the string copies it before bio is freed on
  // return.
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

// The null cipher writes the key unencrypted; the callers store it with mode 0600.
std::string ToPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    Fail("cannot encode a private key");
  }
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

// A missing file or bad PEM gives null instead of a throw, and the caller then makes the pair
// anew. ReadKey does the same.
Cert ReadCert(const fs::path& path) {
  Bio bio(BIO_new_file(path.c_str(), "r"));
  Cert cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  ERR_clear_error();
  return cert;
}

Key ReadKey(const fs::path& path) {
  Bio bio(BIO_new_file(path.c_str(), "r"));
  Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  ERR_clear_error();
  return key;
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  if (!key) Fail("cannot make a key");
  return key;
}

// `value` is in OpenSSL's configuration syntax, where commas separate entries and a leading
// "critical," sets that mark. "hash" reads the subject's public key and "keyid" the issuer's key
// identifier, so both must be set before the call. X509_add_ext stores a copy, so ext is freed
// here.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  if (!ext || X509_add_ext(cert, ext.get(), -1) != 1)
    Fail("cannot add certificate extension " + value);
}

// An unsigned certificate for `key` named `commonName`, issued by `issuer` (by itself when
// `issuer` is null).
Cert NewCert(EVP_PKEY* key, const std::string& commonName, long days, X509* issuer) {
  Cert cert(X509_new());
  if (!cert) Fail("cannot make a certificate");
  // 63 random bits keep the serial from being negative, fit it in 8 bytes and make a repeat
  // unlikely.
  std::unique_ptr<BIGNUM, Free> serial(BN_new());
  if (!serial || BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
      !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) {
    Fail("cannot make a serial number");
  }
  X509_NAME* name = X509_get_subject_name(cert.get());
  if (X509_set_version(cert.get(), X509_VERSION_3) != 1 ||
      // An hour of slack for clocks that run a little behind.
      !X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) ||
      !X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * kSecondsPerDay) ||
      X509_set_pubkey(cert.get(), key) != 1 ||
      X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>("VX Drive"), -1, -1,
                                 0) != 1 ||
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                                 0) != 1 ||
      X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name) != 1) {
    Fail("cannot fill in a certificate");
  }
  X509* signer = issuer ? issuer : cert.get();
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  return cert;
}

void Sign(X509* cert, EVP_PKEY* key) {
  // X509_sign returns the signature's size, so success is any value above 0.
  if (X509_sign(cert, key, EVP_sha256()) <= 0) Fail("cannot sign a certificate");
}

// A null start makes ASN1_TIME_diff count from now, in whole days plus seconds. days > 1 therefore
// asks for at least two full days: 47 hours left gives 1 and false, 49 hours gives 2 and true.
// X509_cmp_current_time returns 0 on an unreadable time, which counts as not started.
bool ValidForMoreThanADay(X509* cert) {
  int days = 0;
  int seconds = 0;
  const bool started = X509_cmp_current_time(X509_get0_notBefore(cert)) < 0;
  if (!started || ASN1_TIME_diff(&days, &seconds, nullptr, X509_get0_notAfter(cert)) != 1) {
    return false;
  }
  return days > 1;
}

// Names in the certificate beyond `hosts` do not matter: dropping a host keeps the certificate,
// while adding one it does not cover gets it replaced.
bool NamesEvery(X509* cert, const std::vector<std::string>& hosts) {
  for (const std::string& host : hosts) {
    const int found = IsIpAddress(host)
                          ? X509_check_ip_asc(cert, host.c_str(), 0)
                          : X509_check_host(cert, host.data(), host.size(), 0, nullptr);
    if (found != 1) return false;
  }
  return true;
}

std::string AltNames(const std::vector<std::string>& hosts) {
  std::string names;
  for (const std::string& host : hosts) {
    if (host.empty() || host.find_first_of(", \t\r\n") != std::string::npos) {
      throw std::runtime_error("unusable certificate host name \"" + host + "\"");
    }
    if (!names.empty()) names += ',';
    names += (IsIpAddress(host) ? "IP:" : "DNS:") + host;
  }
  return names;
}

// Holds an exclusive lock on the folder's lock file, so two servers starting at once do not
// both write a CA.
class FolderLock {
 public:
  // Blocks until another holder lets go. The lock belongs to the open file, so closing fd_
  // releases it, also when the process dies. The .lock file stays behind, and its presence alone
  // does not mean the folder is locked.
  explicit FolderLock(const fs::path& folder) {
    const fs::path path = folder / ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        throw std::runtime_error("cannot lock " + path.string() + ": " + std::strerror(errno));
      }
    }
  }
  ~FolderLock() { ::close(fd_); }
  // A copy would close the same descriptor a second time and could drop the lock early.
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

// The returned paths leave out the CA's private key, which stays in the folder. When both pairs
// pass, no certificate or key is written. The host list must not be empty, since its first entry
// becomes the common name.
CertificateFiles EnsureCertificates(const fs::path& folder, const std::vector<std::string>& hosts) {
  if (hosts.empty()) throw std::runtime_error("a server certificate needs at least one host");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw std::runtime_error("cannot create " + folder.string() + ": " + ec.message());
  const FolderLock lock(folder);

  CertificateFiles files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
  const fs::path caKeyFile = folder / "ca-key.pem";

  Cert ca = ReadCert(files.caCert);
  Key caKey = ReadKey(caKeyFile);
  // The null tests come first because the later calls need both objects. X509_check_ca also has
  // other nonzero results for older kinds of certificate, so exactly 1 is asked for.
  const bool caSound = ca && caKey && X509_check_private_key(ca.get(), caKey.get()) == 1 &&
                       X509_check_ca(ca.get()) == 1 && ValidForMoreThanADay(ca.get());
  ERR_clear_error();
  if (!caSound) {
    caKey = NewKey();
    ca = NewCert(caKey.get(), "VX Drive loopback time CA", kCaDays, nullptr);
    // pathlen:0 lets this CA issue end certificates but no further CAs.
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    Sign(ca.get(), caKey.get());
    // If the run stops between the two writes, the new key does not match the old certificate, so
    // the next run finds the pair unsound and makes it again.
    WriteFile(caKeyFile, ToPem(caKey.get()), 0600);
    WriteFile(files.caCert, ToPem(ca.get()), 0644);
  }

  // After a new CA the stored server pair is not even read, since its signature was made with
  // another key.
  Cert server = caSound ? ReadCert(files.serverCert) : nullptr;
  Key serverKey = caSound ? ReadKey(files.serverKey) : nullptr;
  const bool serverSound = server && serverKey &&
                           X509_check_private_key(server.get(), serverKey.get()) == 1 &&
                           X509_verify(server.get(), X509_get0_pubkey(ca.get())) == 1 &&
                           ValidForMoreThanADay(server.get()) && NamesEvery(server.get(), hosts);
  ERR_clear_error();
  if (!serverSound) {
    // Built first, so an unusable host throws before a server key is made or a server file
    // replaced.
    const std::string altNames = AltNames(hosts);
    serverKey = NewKey();
    server = NewCert(serverKey.get(), hosts.front(), kServerDays, ca.get());
    AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), ca.get(), NID_subject_alt_name, altNames);
    Sign(server.get(), caKey.get());
    WriteFile(files.serverKey, ToPem(serverKey.get()), 0600);
    WriteFile(files.serverCert, ToPem(server.get()), 0644);
  }
  return files;
}

}  // namespace vx
