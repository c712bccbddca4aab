/*
 * Answers HTTP/1.1 requests over TLS from a queue of scripted responses. Each connection's bytes
 * gather in a property of its socket until readFrom() has a whole request; that request is
 * recorded, the front of the queue is taken for it, and answer() sends it at once or after its
 * delay. Answers are handed out in the order requests become complete, whichever connection they
 * came on. Every answer ends its connection, so a client connects anew for its next request.
 */
#include "test_server.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(ZEFA_TEST_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        // Ends the program here, where the cause is plain, and not later in a failed TLS
        // handshake.
        qFatal("missing test fixture %s", qPrintable(name));
    }
    return file.readAll();
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Clients go by the number, so an unlisted status still works: 503 is sent as "503
        // Status".
        return "Status";
    }
}

constexpr auto bufferProperty = "zefaBuffer";

} // namespace

ScriptedResponse ScriptedResponse::json(int status, QByteArray body)
{
    // Filled by position: status, headers and body must stay the first three fields of
    // ScriptedResponse, in this order.
    return {status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
}

ScriptedResponse ScriptedResponse::raw(int status, QByteArray body)
{
    return {status, {}, std::move(body)};
}

ScriptedResponse ScriptedResponse::dropped()
{
    ScriptedResponse response;
    // answer() looks at this before anything else, so the other fields do not matter, except
    // delayMs, which readFrom() still honours.
    response.drop = true;
    return response;
}

TestServer::TestServer(QObject *parent) : QObject(parent)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate());
    config.setPrivateKey(QSslKey(readFixture(QStringLiteral("test-server.key")), QSsl::Ec, QSsl::Pem));
    // No certificate is asked of the client; the client's own check of the server is not affected.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(config);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &TestServer::acceptConnection);
}

bool TestServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 TestServer::port() const
{
    return m_server.serverPort();
}

QUrl TestServer::apiUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(port()));
}

QSslCertificate TestServer::certificate()
{
    return QSslCertificate(readFixture(QStringLiteral("test-server.pem")), QSsl::Pem);
}

void TestServer::enqueue(ScriptedResponse response)
{
    m_script.push_back(std::move(response));
}

void TestServer::enqueue(QList<ScriptedResponse> responses)
{
    for (auto &response : responses) {
        m_script.push_back(std::move(response));
    }
}

void TestServer::acceptConnection()
{
    // Takes all that wait, since more than one connection may be pending by the time this runs.
    while (m_server.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection());
        if (socket == nullptr) {
            continue;
        }
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QSslSocket::disconnected, this, &TestServer::connectionClosed);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Request bytes may have come before readyRead was connected, and no further signal would
        // announce them.
        readFrom(socket);
    }
}

void TestServer::readFrom(QSslSocket *socket)
{
    // A request may arrive in several pieces, so each call looks again at all that has gathered.
    QByteArray buffer = socket->property(bufferProperty).toByteArray() + socket->readAll();
    socket->setProperty(bufferProperty, buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
    }
    // Without the header the body counts as empty. With the blank line found at 100 and a length
    // of 20, the request is complete once 124 bytes are there: 100, 4 for the line ends, 20 of
    // body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() - headerEnd - 4 < length) {
        return;
    }
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty(bufferProperty, QByteArray());
    m_requests.append(request);

    ScriptedResponse response = ScriptedResponse::json(404, R"({"error":"Sin respuesta preparada"})");
    if (!m_script.empty()) {
        response = m_script.front();
        m_script.pop_front();
    }
    // The request is already recorded and its response chosen, so a handler sees it in requests(),
    // and what it enqueues goes to a later request.
    Q_EMIT requestReceived();
    if (response.delayMs > 0) {
        // The socket is the timer's context: if the client leaves and the socket is deleted first,
        // the answer is not attempted.
        QTimer::singleShot(response.delayMs, socket, [this, socket, response] { answer(socket, response); });
    } else {
        answer(socket, response);
    }
}

void TestServer::answer(QSslSocket *socket, const ScriptedResponse &response)
{
    if (response.drop) {
        // Closes at once, without the orderly end that disconnectFromHost() gives.
        socket->abort();
        return;
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    // For a repeated body the announced length is the full size to be sent, not that of the
    // pattern.
    const qint64 length = response.repeatedTo > 0 ? response.repeatedTo : response.body.size();
    if (!response.withoutLength) {
        out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    if (response.repeatedTo > 0) {
        socket->write(out);
        stream(socket, response.body, response.repeatedTo);
        return;
    }
    out += response.body;
    socket->write(out);
    // The socket closes only after the queued bytes are written.
    socket->disconnectFromHost();
}

void TestServer::stream(QSslSocket *socket, const QByteArray &pattern, qint64 total)
{
    // About 1 MB at a time, topped up whenever the connection has taken what was queued.
    QByteArray chunk;
    // Whole copies only, so that chunks follow each other without a break in the pattern: 300,000
    // bytes are taken four times, giving 1,200,000. The pattern must hold at least one byte, or
    // the loop would not end.
    while (chunk.size() < 1024 * 1024) {
        chunk += pattern;
    }
    // Shared because each connection below keeps its own copy of the lambda, and all must count
    // down the same number.
    auto remaining = std::make_shared<qint64>(total);
    const auto topUp = [socket, chunk, remaining] {
        while (*remaining > 0 && socket->bytesToWrite() < 2 * chunk.size()) {
            // The last piece is cut to fit: a total of 3,000,000 in chunks of 1,200,000 ends with
            // 600,000.
            const qint64 size = std::min<qint64>(*remaining, chunk.size());
            socket->write(chunk.constData(), size);
            *remaining -= size;
        }
        // Setting the count to -1 afterwards makes the close happen once, though both signals may
        // still fire.
        if (*remaining == 0 && socket->bytesToWrite() == 0) {
            *remaining = -1;
            socket->disconnectFromHost();
        }
    };
    connect(socket, &QSslSocket::bytesWritten, socket, topUp);
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, topUp);
    topUp();
}

QStringList TestServer::targets() const
{
    QStringList list;
    for (const RecordedRequest &request : m_requests) {
        // Cuts the five characters of "/api/": a GET of "/api/eventos_list.php?x=1" becomes "GET
        // eventos_list.php?x=1".
        list.append(QString::fromUtf8(request.method + ' ' + request.target.mid(5)));
    }
    return list;
}
