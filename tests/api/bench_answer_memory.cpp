// The client's memory while a server sends a list answer far larger than any real one (not a test: run
// it by hand, ideally under /usr/bin/time -v). Prints the resident memory before the read, the peak
// (VmHWM) and the resident memory once the read has ended and its buffers are gone, with the message
// the read ended with.
//
//   bench_answer_memory [MEGABYTES_SENT=300] [BOUND_MB=64]
//
// A bound above the size sent shows what reading the whole answer costs.

#include "support/test_server.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTextStream>

namespace {

/// A field of /proc/self/status, in megabytes.
double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpression line(QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+) kB"));
    const auto match = line.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 sentMb = args.size() > 1 ? args.at(1).toLongLong() : 300;
    const qint64 boundMb = args.size() > 2 ? args.at(2).toLongLong() : 64;

    TestServer server;
    if (!server.start()) {
        qFatal("the test server did not start");
    }
    configureApiFor(server, std::chrono::minutes(5));
    ApiConfig config = Api::config();
    config.maxAnswerBytes = boundMb * 1024 * 1024;
    Api::configure(config);

    // A small read first, so that TLS and the connection are set up before the measure.
    server.enqueue(ScriptedResponse::json(200, R"({"items":[]})"));
    (void)run(Api::getNoticias());
    settle();
    const double before = statusMegabytes("VmRSS");

    ScriptedResponse huge = ScriptedResponse::json(
        200, R"({"id":1,"nombre":"Exposicion de orquideas","fecha":"2024-05-01","lugar":"Quito"},)");
    huge.repeatedTo = sentMb * 1024 * 1024;
    server.enqueue(huge);
    const Outcome<QJsonArray> outcome = run(Api::getEventos());
    settle();
    const double after = statusMegabytes("VmRSS");

    QTextStream out(stdout);
    out << "sent " << sentMb << " MB, bound " << boundMb << " MB\n"
        << "resident before: " << before << " MB\n"
        << "peak (VmHWM):    " << statusMegabytes("VmHWM") << " MB\n"
        << "resident after:  " << after << " MB\n"
        << "outcome: " << (outcome.value ? QStringLiteral("a list") : outcome.error) << '\n';
    return 0;
}
