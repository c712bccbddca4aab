#include "tls_trust.h"

#include <QFile>

namespace TlsTrust {

namespace {

// The system's store as the single bundle file the distribution generates from it (every root once),
// at the usual places; Debian's first.
const char *const bundleFiles[] = {
    "/etc/ssl/certs/ca-certificates.crt",
    "/etc/pki/tls/certs/ca-bundle.crt",
    "/etc/ssl/ca-bundle.pem",
    "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",
    "/etc/ssl/cert.pem",
};

QList<QSslCertificate> readSystemCertificates()
{
    for (const char *path : bundleFiles) {
        QFile bundle(QString::fromLatin1(path));
        if (!bundle.open(QIODevice::ReadOnly)) {
            continue;
        }
        QList<QSslCertificate> certificates = QSslCertificate::fromData(bundle.readAll(), QSsl::Pem);
        if (!certificates.isEmpty()) {
            return certificates;
        }
    }
    // No bundle: Qt reads every file of the store's directories (each root about twice, three times
    // slower).
    return QSslConfiguration::systemCaCertificates();
}

const QList<QSslCertificate> &systemCertificates()
{
    // Reading the system's store is slow: once per process, on first need.
    static const QList<QSslCertificate> certificates = readSystemCertificates();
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
