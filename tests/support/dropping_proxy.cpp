#include "support/dropping_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

DroppingProxy::DroppingProxy(quint16 targetPort, QObject *parent)
    : QObject(parent)
    , m_targetPort(targetPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            if (m_down) {
                client->abort();
                client->deleteLater();
            } else {
                relay(client);
            }
        }
    });
}

void DroppingProxy::setPace(qint64 bytesPerTick, qint64 upTo)
{
    m_pace = bytesPerTick;
    m_paceUpTo = upTo;
    m_tick.start(100);
}

bool DroppingProxy::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void DroppingProxy::setDown(bool down)
{
    m_down = down;
    if (down) {
        for (QTcpSocket *client : m_server.findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
            client->abort();
            client->deleteLater();
        }
    }
}

void DroppingProxy::relay(QTcpSocket *client)
{
    auto *upstream = new QTcpSocket(client);
    // Whether the server has spoken on this connection (its TLS handshake is under way or done), and
    // whether request bytes went out after that while the proxy was armed.
    auto serverSpoke = std::make_shared<bool>(false);
    auto sentWhileArmed = std::make_shared<bool>(false);
    const QPointer<QTcpSocket> guardedClient(client);

    const auto forward = [this, upstream, serverSpoke, sentWhileArmed](const QByteArray &bytes) {
        if (!bytes.isEmpty()) {
            ++m_requestBursts;
            if (m_armed && *serverSpoke) {
                *sentWhileArmed = true;
            }
        }
        upstream->write(bytes);
    };
    if (m_pace < 0) {
        connect(client, &QTcpSocket::readyRead, this, [client, forward] { forward(client->readAll()); });
    } else {
        // What is not passed on waits in the kernel, and then holds the client back.
        client->setReadBufferSize(std::max<qint64>(m_pace, 1));
        auto passed = std::make_shared<qint64>(0);
        connect(&m_tick, &QTimer::timeout, client, [this, client, forward, passed] {
            const qint64 room = m_paceUpTo < 0 ? m_pace : std::min(m_pace, m_paceUpTo - *passed);
            if (room > 0) {
                const QByteArray bytes = client->read(room);
                *passed += bytes.size();
                forward(bytes);
            }
        });
    }
    connect(upstream, &QTcpSocket::readyRead, this, [this, client, upstream, serverSpoke, sentWhileArmed] {
        const QByteArray bytes = upstream->readAll();
        *serverSpoke = true;
        if (m_armed && *sentWhileArmed) {
            m_armed = false;
            m_down = m_downAfterDrop;
            ++m_dropped;
            client->abort();
            client->deleteLater();
            return;
        }
        client->write(bytes);
    });
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(upstream, &QTcpSocket::disconnected, this, [guardedClient] {
        if (guardedClient) {
            guardedClient->disconnectFromHost();
        }
    });
    upstream->connectToHost(QHostAddress::LocalHost, m_targetPort);
}
