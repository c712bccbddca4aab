#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslServer>
#include <QStringList>
#include <QUrl>

#include <deque>

/// One scripted answer of the test server.
struct ScriptedResponse
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// Wait this long before answering.
    int delayMs = 0;
    /// Close the connection without answering.
    bool drop = false;
    /// When above 0: the body is sent repeated until it is this many bytes long, written as the
    /// connection takes it (answers far larger than a test should build in memory).
    qint64 repeatedTo = 0;
    /// No Content-Length: the body ends where the connection closes.
    bool withoutLength = false;

    /// An answer with "Content-Type: application/json; charset=utf-8".
    static ScriptedResponse json(int status, QByteArray body);
    /// An answer with no Content-Type at all.
    static ScriptedResponse raw(int status, QByteArray body);
    static ScriptedResponse dropped();
};

/// What the test server received.
struct RecordedRequest
{
    QByteArray method;
    /// Path and query exactly as sent, e.g. "/api/eventos_list.php?x=1".
    QByteArray target;
    /// Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    [[nodiscard]] QByteArray path() const { return target.split('?').first(); }
};

/// A loopback HTTPS server that answers from a script, one scripted answer per request in order, and
/// records every request. With an empty script it answers 404 with a JSON error.
class TestServer : public QObject
{
    Q_OBJECT

public:
    explicit TestServer(QObject *parent = nullptr);

    /// Listens on 127.0.0.1 on a free port.
    bool start();
    [[nodiscard]] quint16 port() const;
    /// https://127.0.0.1:PORT/api
    [[nodiscard]] QUrl apiUrl() const;
    /// The self-signed certificate clients must trust.
    static QSslCertificate certificate();

    void enqueue(ScriptedResponse response);
    void enqueue(QList<ScriptedResponse> responses);
    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    /// The requests as "METHOD path?query", without the "/api/" prefix.
    [[nodiscard]] QStringList targets() const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived();
    /// A client's connection ended (after the server's answer, or closed by the client before it).
    void connectionClosed();

private:
    void acceptConnection();
    void readFrom(QSslSocket *socket);
    void answer(QSslSocket *socket, const ScriptedResponse &response);
    static void stream(QSslSocket *socket, const QByteArray &pattern, qint64 total);

    QSslServer m_server;
    std::deque<ScriptedResponse> m_script;
    QList<RecordedRequest> m_requests;
};
