#pragma once

#include <QtGlobal>

class QNetworkReply;

namespace DownloadBound {

/// Aborts `reply` as soon as its announced or received size passes `limit` bytes. Progress
/// signals are spaced out in time, so an answer without a length that arrives in one burst would
/// be whole before the next one: what waits unread is checked as it arrives too.
void keepUnder(QNetworkReply *reply, qint64 limit);

} // namespace DownloadBound
