/*
 * Points the static Api at a test server, and gives a valueless task a bool result so that run()
 * can report its error text.
 */
#include "test_support.h"

#include <qcoro/qcorotask.h>

void configureApiFor(const TestServer &server, std::chrono::milliseconds timeout)
{
    ApiConfig config;
    config.baseUrl = server.apiUrl();
    config.extraCaCertificates = {TestServer::certificate()};
    config.timeout = timeout;
    Api::configure(config);
}

namespace {
QCoro::Task<bool> asBool(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}
} // namespace

QString runVoid(QCoro::Task<> task)
{
    return run(asBool(std::move(task))).error;
}
