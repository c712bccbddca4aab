#pragma once

#include "data_paths.h"

namespace zefa {

/// Writes a new certificate authority (ca.pem) and a server certificate for 127.0.0.1 and
/// localhost signed by it (server-cert.pem, server-key.pem). The authority's private key is
/// used once and never written, so no other certificate can be made that clients trusting
/// ca.pem would accept.
void create_tls_files(const DataPaths &paths);

} // namespace zefa
