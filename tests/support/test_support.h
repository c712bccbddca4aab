#pragma once

#include "api/api.h"
#include "test_server.h"

#include <QTest>

#include <qcoro/qcorotask.h>

#include <optional>

/// Points the API client at a test server with a short time limit.
void configureApiFor(const TestServer &server,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

/// The outcome of a task run to completion: its value, or the message of the FriendlyException.
template<typename T>
struct Outcome
{
    std::optional<T> value;
    QString error;
};

template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (const FriendlyException &e) {
        outcome.error = e.message();
    } catch (const std::exception &e) {
        outcome.error = QStringLiteral("unexpected failure: ") + QString::fromUtf8(e.what());
    }
    co_return outcome;
}

/// Runs a task to completion on a nested event loop.
template<typename T>
Outcome<T> run(QCoro::Task<T> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

/// Runs a task that yields nothing; returns the failure's message, empty on success.
QString runVoid(QCoro::Task<> task);
