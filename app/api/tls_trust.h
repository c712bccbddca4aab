#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

/// The TLS settings of every connection the client makes (the API, the thumbnails, the viewer's full
/// photos): the peer is always verified, against the system's certificate authorities plus the extra
/// ones the build embeds.
///
/// On Qt 6.4, adding certificates to a configuration (even an empty list) switches off its lookup of
/// the system's roots, so the extra certificates are never added: the whole list, the system's and
/// the extra ones, is set at once.
namespace TlsTrust {

/// The configuration for `extraCaCertificates`. Without extra certificates it is Qt's default, which
/// finds the system's roots in their directories on demand (the hashed files included). With them, the
/// system's certificates are read once per process from the store's bundle file (about 50 ms of work;
/// Qt's own reading of the store's directories, the fallback, takes three times as long) and kept.
[[nodiscard]] QSslConfiguration configuration(const QList<QSslCertificate> &extraCaCertificates);

} // namespace TlsTrust
