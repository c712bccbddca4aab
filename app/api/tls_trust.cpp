#include "tls_trust.h"

namespace TlsTrust {

namespace {

const QList<QSslCertificate> &systemCertificates()
{
    // Reading every file of the system's store is slow: once per process, on first need.
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}

} // namespace

QSslConfiguration configuration(const QList<QSslCertificate> &extraCaCertificates)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!extraCaCertificates.isEmpty()) {
        ssl.setCaCertificates(systemCertificates() + extraCaCertificates);
    }
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return ssl;
}

} // namespace TlsTrust
