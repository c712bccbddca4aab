#pragma once

#include <QtGlobal>

#include <functional>

class QNetworkReply;

namespace DownloadBound {

/// Aborts `reply` as soon as its announced or received size passes `limit` bytes. Progress
/// signals are spaced out in time, so an answer without a length that arrives in one burst would
/// be whole before the next one: what waits unread is checked as it arrives too. `refused`, when
/// given, is called before the abort.
void keepUnder(QNetworkReply *reply, qint64 limit, std::function<void()> refused = {});

} // namespace DownloadBound
