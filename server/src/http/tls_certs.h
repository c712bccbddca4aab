#pragma once

#include <string>
#include <vector>

#include "store/data_paths.h"

namespace zefa {

/// Writes a new certificate authority (ca.pem) and a server certificate for 127.0.0.1 and
/// localhost signed by it (server-cert.pem, server-key.pem). The authority's private key is
/// used once and never written, so no other certificate can be made that clients trusting
/// ca.pem would accept.
/// The certificate also names each of the hostnames (DNS names, or IP addresses).
void create_tls_files(const DataPaths &paths, const std::vector<std::string> &hostnames = {});

/// A DNS name (letters, digits, hyphens, dots; "*." in front allowed) or an IP address.
[[nodiscard]] bool is_valid_hostname(const std::string &name);

} // namespace zefa
