#pragma once
// The loopback time endpoint's own certificate authority and server certificate, kept as PEM
// files in one folder. They are made on first use and reused while they are sound, so a client
// told to trust the CA keeps trusting the endpoint across runs.
#include <filesystem>
#include <string>
#include <vector>

namespace vx {

struct CertificateFiles {
  std::filesystem::path caCert;      // ca.pem: what clients trust
  std::filesystem::path serverCert;  // server.pem
  std::filesystem::path serverKey;   // server-key.pem (owner-only permissions)
};

// Makes sure `folder` holds a CA and a server certificate signed by it that names every entry
// of `hosts` (IP addresses and DNS names) and is valid for more than a day. Whatever is missing
// or unsound is made anew; a new CA brings a new server certificate. Throws std::runtime_error.
CertificateFiles EnsureCertificates(const std::filesystem::path& folder,
                                    const std::vector<std::string>& hosts);

}  // namespace vx
