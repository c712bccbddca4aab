#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

/// A loopback TCP relay in front of a server. It passes bytes both ways untouched (TLS stays end to
/// end), and when armed it closes the client's connection at the first answer bytes that follow a
/// request: the server has done the work, the client sees a connection closed before any answer. It can
/// also pass the client's bytes on at a set pace, as a slow uplink does.
class DroppingProxy : public QObject
{
    Q_OBJECT

public:
    explicit DroppingProxy(quint16 targetPort, QObject *parent = nullptr);

    /// Listens on a free loopback port; false when it cannot.
    bool listen();
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    /// Drops the next answer (once). With `downAfter`, the relay is down from that moment on (see
    /// setDown), so that the client's own re-sends of the request are lost too.
    void armDrop(bool downAfter = false)
    {
        m_armed = true;
        m_downAfterDrop = downAfter;
    }
    /// While down, every open connection is cut and new ones are closed as they come: to the client
    /// the server is unreachable.
    void setDown(bool down);
    /// Client-to-server bursts relayed since the last reset, and answers dropped.
    [[nodiscard]] int requestBursts() const { return m_requestBursts; }
    [[nodiscard]] int droppedAnswers() const { return m_dropped; }
    void resetCounts()
    {
        m_requestBursts = 0;
        m_dropped = 0;
    }

    /// From the next connection on, each connection's client bytes go on at most `bytesPerTick` every
    /// tenth of a second, and after `upTo` bytes (when not negative) no more go on: the client's
    /// sending stalls once the small buffers between them are full.
    void setPace(qint64 bytesPerTick, qint64 upTo = -1);

private:
    void relay(QTcpSocket *client);

    QTcpServer m_server;
    quint16 m_targetPort;
    bool m_armed = false;
    bool m_down = false;
    bool m_downAfterDrop = false;
    int m_requestBursts = 0;
    int m_dropped = 0;
    qint64 m_pace = -1;
    qint64 m_paceUpTo = -1;
    QTimer m_tick;
};
