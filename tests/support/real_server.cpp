/*
 * Runs the server binary as two child processes in turn: a one-off `init` that fills the data
 * folder, then a lasting `serve` whose standard output tells the port it got. start() asks for
 * port 0, serve() keeps the port it reads back, and apiUrl() and restart() build on that number,
 * so both need a successful start() first. The folder belongs to this object and not to a process,
 * which is why the data outlives stop().
 */
#include "real_server.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

QProcessEnvironment serverEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEFA_ADMIN_PASSWORD"), QString::fromLatin1(RealServer::adminPassword));
    env.insert(QStringLiteral("ZEFA_MASTER_PASSWORD"), QString::fromLatin1(RealServer::masterPassword));
    return env;
}

} // namespace

RealServer::~RealServer()
{
    // The server ends while its data folder still exists: m_dir deletes the folder only after this
    // body has run.
    stop();
}

bool RealServer::start(bool demo)
{
    const QString binary = QStringLiteral(ZEFA_SERVER_BINARY);
    const QString data = m_dir.path() + QStringLiteral("/data");
    QStringList initArgs{QStringLiteral("init"), QStringLiteral("--data"), data, QStringLiteral("--admin-email"),
                         QString::fromLatin1(adminEmail)};
    if (demo) {
        initArgs << QStringLiteral("--demo");
    }
    QProcess init;
    init.setProcessEnvironment(serverEnvironment());
    init.start(binary, initArgs);
    // The wait fails when the binary cannot be started or runs beyond two minutes; the exit code
    // is looked at only after it finished.
    if (!init.waitForFinished(120000) || init.exitCode() != 0) {
        m_error = QStringLiteral("init failed: ") + QString::fromLocal8Bit(init.readAllStandardError());
        return false;
    }

    return serve(QStringLiteral("127.0.0.1:0"));
}

bool RealServer::restart()
{
    return serve(QStringLiteral("127.0.0.1:%1").arg(m_port));
}

bool RealServer::serve(const QString &listen)
{
    const QString binary = QStringLiteral(ZEFA_SERVER_BINARY);
    const QString data = m_dir.path() + QStringLiteral("/data");
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(binary, {QStringLiteral("serve"), QStringLiteral("--data"), data, QStringLiteral("--listen"),
                              listen});
    static const QRegularExpression listening(QStringLiteral("^listening on https://127\\.0\\.0\\.1:(\\d+)"));
    // The 20 seconds are for each wait for output, not for the whole start. A server that exits
    // early ends the loop too.
    while (m_process->waitForReadyRead(20000)) {
        while (m_process->canReadLine()) {
            const auto match = listening.match(QString::fromUtf8(m_process->readLine()));
            if (match.hasMatch()) {
                m_port = match.captured(1).toUShort();
                return true;
            }
        }
    }
    m_error = QStringLiteral("serve did not start: ") + QString::fromLocal8Bit(m_process->readAllStandardError());
    return false;
}

void RealServer::stop()
{
    // Does nothing before start() or on a second call.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }
}

QUrl RealServer::apiUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(m_port));
}

QList<QSslCertificate> RealServer::caCertificates() const
{
    return QSslCertificate::fromPath(m_dir.path() + QStringLiteral("/data/ca.pem"));
}
