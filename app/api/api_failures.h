#pragma once

#include <QString>

#include <stdexcept>

// Internal failure kinds raised while a request runs. The API client's guard turns each of them into a
// FriendlyException with the matching Spanish sentence; none of them ever reaches a screen.
namespace ApiFailure {

/// The request did not complete within the configured time limit.
struct Timeout : std::runtime_error
{
    Timeout() : std::runtime_error("timeout") {}
};

/// The operating system's socket layer failed: no network, connection refused, host not found.
struct Socket : std::runtime_error
{
    explicit Socket(const QString &what) : std::runtime_error(what.toStdString()) {}
};

/// Any other failure reported by the HTTP client (TLS, protocol, aborted request, closed connection).
struct Client : std::runtime_error
{
    explicit Client(const QString &what, bool lostServer = false)
        : std::runtime_error(what.toStdString()), lostServer(lostServer)
    {
    }
    /// The connection ended without an answer (closed, TLS handshake cut, proxy out of reach): the server
    /// could not be reached, as for Timeout and Socket.
    bool lostServer;
};

/// A body or header that could not be decoded or parsed.
struct Format : std::runtime_error
{
    explicit Format(const QString &what) : std::runtime_error(what.toStdString()) {}
};

/// A decoded value that does not have the shape the caller expects (a list where an object belongs, a
/// number where a text belongs). Its text reaches the user as it stands, so it is a Spanish sentence.
struct Type : std::runtime_error
{
    Type() : std::runtime_error("La respuesta del servidor no tiene el formato esperado.") {}
};

} // namespace ApiFailure
