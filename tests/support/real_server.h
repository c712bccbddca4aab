#pragma once

#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

/// A real zefa-server over a fresh data folder, on a free loopback port, for tests that run the client
/// against the reference backend.
class RealServer
{
public:
    static constexpr auto adminEmail = "admin@zefa.test";
    static constexpr auto adminPassword = "clave-admin-1";
    static constexpr auto masterPassword = "clave-maestra-1";

    RealServer() = default;
    ~RealServer();
    RealServer(const RealServer &) = delete;
    RealServer &operator=(const RealServer &) = delete;

    /// Creates the data folder (with demo content when asked) and starts serving. False on failure,
    /// with the reason in errorText().
    bool start(bool demo);
    void stop();
    /// Serves the same data folder again on the same port, after stop(). False on failure.
    bool restart();

    /// https://127.0.0.1:PORT/api
    [[nodiscard]] QUrl apiUrl() const;
    /// The certificate authority of the data folder.
    [[nodiscard]] QList<QSslCertificate> caCertificates() const;
    [[nodiscard]] QString errorText() const { return m_error; }

private:
    bool serve(const QString &listen);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
